#!/usr/bin/env bash
# What a clock sees beyond the instruction count: branch mispredictions and cache misses per
# round of the innermost loop, from cachegrind's simulation (--branch-sim=yes --cache-sim=yes),
# RuScript against CPython at module level, Lua 5.4 and LuaJIT -joff (bench/common.sh names
# them), by the same difference of two runs as bench/instructions.sh. Where RuScript's time ratio to a peer is worse than its instruction
# ratio, these tell why.
#   bench/misses.sh [PROGRAM...]     BENCH_RUNNER=path measures another build
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)"; exit 1; }
export PYTHONHASHSEED=0 # the same dictionaries, and so the same counts, every time
programs=${*:-$all_programs}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# "instructions branches mispredicted D1-misses LL-misses" of one run: PROGRAM FILE COUNT CMD...
counted() {
    local prog=$1 file=$2 count=$3 ext=${2##*.}
    shift 3
    sed "s/\b${iterations[$prog]}\b/$count/" "$file" > "$work/run.$ext"
    valgrind --tool=cachegrind --cache-sim=yes --branch-sim=yes --cachegrind-out-file=/dev/null \
        "$@" "$work/run.$ext" 2>&1 >/dev/null | /usr/bin/python3 -c '
import re, sys
text = sys.stdin.read()
def total(label):
    return int(re.search(label + r":\s+([\d,]+)", text).group(1).replace(",", ""))
print(total("I\\s+refs"), total("Branches"), total("Mispredicts"), total("D1\\s+misses"),
      total("LL misses"))'
}
per_round() { # PROGRAM FILE CMD...
    local prog=$1 file=$2 n=${small[$1]}
    shift 2
    /usr/bin/python3 -c '
import sys
a, b = sys.argv[1].split(), sys.argv[2].split()
n = int(sys.argv[4]) - int(sys.argv[3])
print(" ".join("%.1f" % ((int(y) - int(x)) / n) for x, y in zip(a, b)))' \
        "$(counted "$prog" "$file" "$n" "$@")" "$(counted "$prog" "$file" $((2 * n)) "$@")" \
        "$(/usr/bin/python3 bench/rounds.py "$prog" "$n")" \
        "$(/usr/bin/python3 bench/rounds.py "$prog" $((2 * n)))"
}

name_peers
printf '%-9s %-9s %12s %10s %11s %10s %9s\n' program language instructions branches mispredicted D1_misses LL_misses
for prog in $programs; do
    for peer in ruscript python lua luajit; do
        case $peer in
        ruscript) row=$(per_round "$prog" "bench/programs/$prog.rus" "$runner" -q) ;;
        python) [ -n "$python" ] || continue
            row=$(per_round "$prog" "bench/programs/$prog.py" "$python") ;;
        lua) [ -n "$lua" ] && [ -f "bench/programs/$prog.lua" ] || continue
            row=$(per_round "$prog" "bench/programs/$prog.lua" "$lua") ;;
        luajit) [ -n "$luajit" ] && [ -f "bench/programs/$prog.lua" ] || continue
            row=$(per_round "$prog" "bench/programs/$prog.lua" "$luajit" -joff) ;;
        esac
        read -r ir br mis d1 ll <<< "$row"
        printf '%-9s %-9s %12s %10s %11s %10s %9s\n' "$prog" "$peer" "$ir" "$br" "$mis" "$d1" "$ll"
    done
done
echo "per round of the innermost loop; cachegrind's model of the caches and the branch predictor"
