#!/usr/bin/env python3
"""The grader's peak memory (VmHWM) at WORKS submissions at once, each printing one message of
2^25 characters: against a reference that prints "1" (every work wrong), and against one that
prints the same message (every work right).

    bench/grade_memory.py GRADER [WORKS]
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from grade import measure  # noqa: E402

BIG = "s = 'x'\r\ni = 0\r\nПОКА i < 25 ЦИКЛ s = s + s i = i + 1 КОНЕЦЦИКЛА\r\nСООБЩИТЬ s\r\n"


def main():
    grader = sys.argv[1]
    works = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    work = tempfile.mkdtemp()
    try:
        folder = os.path.join(work, "class")
        os.mkdir(folder)
        for number in range(works):
            with open(os.path.join(folder, "w%02d.txt" % number), "wb") as out:
                out.write((BIG + "// работа %d\r\n" % number).encode("cp1251"))
        short = os.path.join(work, "short.txt")
        with open(short, "wb") as out:
            out.write("СООБЩИТЬ 1\r\n".encode("cp1251"))
        same = os.path.join(work, "same.txt")
        with open(same, "wb") as out:
            out.write(BIG.encode("cp1251"))
        for name, reference in (("a short reference", short), ("the same message", same)):
            wall, own, children, peak = measure(
                [grader, "--reference", reference, "-j", str(works), "-t", "60", "--", folder])
            print("%d works x 32 MiB, %-18s grader's peak %8d KB, %.1f s, its own CPU %.2f s" % (
                works, name + ":", peak, wall, own))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
