#!/usr/bin/env python3
"""Grades a generated class with ruscript-grade and runs the same submissions bare (xargs -P,
the runner alone with the same limits), and prints the throughput and the grader's overhead:
its wall time over the bare runs', and its own CPU time (its threads, not its runs) over the
runs' CPU time.

    bench/grade.py RUNNER GRADER [SUBMISSIONS] [ROUNDS]

BENCH_JOBS sets how many run at once (default: the cores); the grader writes its CSV in the
RFC 4180 dialect (LC_ALL=C), whatever the caller's locale.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# The exercise: the primes below 500, one message each, and how many as the result.
RIGHT_A = """// Простые числа меньше 500
{n} = 2
{k} = 0
ПОКА {n} < 500 ЦИКЛ
{i}{p} = 1
{i}{d} = 2
{i}ПОКА {d} * {d} <= {n} И {p} ЦИКЛ
{i}{i}ЕСЛИ {n} - {d} * ЦЕЛ({n} / {d}) = 0 ТОГДА {p} = 0 КОНЕЦЕСЛИ
{i}{i}{d} = {d} + 1
{i}КОНЕЦЦИКЛА
{i}ЕСЛИ {p} ТОГДА СООБЩИТЬ {n} {k} = {k} + 1 КОНЕЦЕСЛИ
{i}{n} = {n} + 1
КОНЕЦЦИКЛА
РЕЗУЛЬТАТ = {k}
"""
# Right too, and slower: every divisor below the number is tried.
RIGHT_B = """{k} = 0
{n} = 1
ПОКА {n} < 499 ЦИКЛ
{i}{n} = {n} + 1
{i}{p} = 1
{i}{d} = 2
{i}ПОКА {d} < {n} ЦИКЛ
{i}{i}ЕСЛИ {n} - {d} * ЦЕЛ({n} / {d}) = 0 ТОГДА {p} = 0 КОНЕЦЕСЛИ
{i}{i}{d} = {d} + 1
{i}КОНЕЦЦИКЛА
{i}ЕСЛИ {p} ТОГДА {k} = {k} + 1 СООБЩИТЬ {n} КОНЕЦЕСЛИ
КОНЕЦЦИКЛА
РЕЗУЛЬТАТ = {k}
"""
# Wrong: the squares of primes pass (d * d < n).
WRONG = RIGHT_A.replace("{d} * {d} <= {n}", "{d} * {d} < {n}")
# A fault: a division by zero once the number reaches 300.
FAULT = RIGHT_A.replace("{n} = {n} + 1\nКОНЕЦЦИКЛА", "{n} = {n} + 1 + 0 / (300 - {n})\nКОНЕЦЦИКЛА")
KINDS = [(RIGHT_A, 70), (RIGHT_B, 15), (WRONG, 10), (FAULT, 5)]
NAMES = ["n", "k", "p", "d", "число", "сумма", "простое", "делитель", "x", "y", "флаг", "m"]


def generate(folder, count):
    rng = random.Random(24)
    templates = [t for t, weight in KINDS for _ in range(weight)]
    for number in range(count):
        n, k, p, d = rng.sample(NAMES, 4)
        text = rng.choice(templates).format(n=n, k=k, p=p, d=d, i=" " * rng.choice((2, 4)))
        text = text.replace("\n", "\r\n") + "// работа %d\r\n" % number
        with open(os.path.join(folder, "s%05d.txt" % number), "wb") as out:
            out.write(text.encode("cp1251"))


def measure(command, env=None):
    """Wall seconds, the process's own CPU seconds and its waited children's, peak KB."""
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    peak = 0
    while True:
        try:
            if os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOWAIT | os.WNOHANG):
                break
        except ChildProcessError:
            break
        try:
            with open("/proc/%d/status" % process.pid) as status:
                for line in status:
                    if line.startswith("VmHWM:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            pass
        time.sleep(0.02)
    wall = time.monotonic() - start
    with open("/proc/%d/stat" % process.pid) as stat:  # a zombie's, not yet reaped
        fields = stat.read().rsplit(")", 1)[1].split()
    tick = os.sysconf("SC_CLK_TCK")
    own = (int(fields[11]) + int(fields[12])) / tick
    children = (int(fields[13]) + int(fields[14])) / tick
    process.wait()
    return wall, own, children, peak


def main():
    runner, grader = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    jobs = int(os.environ.get("BENCH_JOBS") or os.cpu_count())
    plain = dict(os.environ, LC_ALL="C")
    work = tempfile.mkdtemp()
    try:
        folder = os.path.join(work, "class")
        os.mkdir(folder)
        generate(folder, count)
        model = os.path.join(work, "model.txt")
        with open(model, "wb") as out:
            out.write(RIGHT_A.format(n="n", k="k", p="p", d="d", i="    ").replace("\n", "\r\n").encode("cp1251"))
        files = os.path.join(work, "files")
        with open(files, "w") as out:
            out.write("\n".join(sorted(os.path.join(folder, f) for f in os.listdir(folder))) + "\n")
        limits = ["-t", "5", "--steps", "100000000"]
        # The bare runs get the grader's address-space limit too (1 GB), which changes their speed.
        bare = ["sh", "-c", 'ulimit -v 1048576; xargs -d "\\n" -n 1 -P %d "%s" --json %s -- < "%s"' % (
            jobs, runner, " ".join(limits), files)]
        grade = [grader, "--reference", model, "-j", str(jobs), *limits, "--csv", os.path.join(work, "grades.csv"), folder]
        small = os.path.join(work, "small")
        os.mkdir(small)
        for name in sorted(os.listdir(folder))[: count // 10]:
            shutil.copy(os.path.join(folder, name), small)
        results = {"bare": [], "grade": []}
        for _ in range(rounds):  # alternated, so that the machine's drift touches both
            results["bare"].append(measure(bare))
            results["grade"].append(measure(grade, plain))
            print("  round: bare %.2f s, grade %.2f s" % (results["bare"][-1][0], results["grade"][-1][0]), file=sys.stderr)
        small_peak = measure([grader, "--reference", model, "-j", str(jobs), *limits, "--csv", os.path.join(work, "small.csv"), small], plain)[3]
        with open(os.path.join(work, "grades.csv"), encoding="utf-8", newline="") as table:
            statuses = [line.split(",")[1] for line in table.read().split("\r\n")[1:] if line]
        bare_wall = statistics.median(r[0] for r in results["bare"])
        grade_wall = statistics.median(r[0] for r in results["grade"])
        bare_cpu = statistics.median(r[2] for r in results["bare"])
        own = statistics.median(r[1] for r in results["grade"])
        runs_cpu = statistics.median(r[2] for r in results["grade"])
        print("submissions %d (%s), %d at once, %d rounds, medians" % (
            count, ", ".join("%s %d" % (s, statuses.count(s)) for s in sorted(set(statuses))), jobs, rounds))
        print("bare runs (xargs -P %d ruscript-run --json) %8.2f s  %7.0f a second" % (jobs, bare_wall, count / bare_wall))
        print("ruscript-grade                             %8.2f s  %7.0f a second" % (grade_wall, count / grade_wall))
        print("wall-time overhead                         %+7.1f %%" % (100 * (grade_wall - bare_wall) / bare_wall))
        print("CPU: bare runs %.2f s, graded runs %.2f s, the grader itself %.2f s" % (bare_cpu, runs_cpu, own))
        print("grader's own CPU / its runs' CPU           %8.2f s / %.2f s = %.1f %%" % (own, runs_cpu, 100 * own / runs_cpu))
        print("grader's peak memory: %d KB for %d submissions, %d KB for %d" % (
            small_peak, count // 10, max(r[3] for r in results["grade"]), count))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
