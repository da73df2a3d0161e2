#!/usr/bin/env bash
# What a clock sees beyond the instruction count: branch mispredictions and cache misses per
# loop iteration, from cachegrind's simulation (--branch-sim=yes --cache-sim=yes), RuScript
# against CPython at module level and Lua 5.4, by the same difference of two runs as
# bench/instructions.sh. Where RuScript's time ratio to a peer is worse than its instruction
# ratio, these tell why.
#   bench/misses.sh [PROGRAM...]     BENCH_RUNNER=path measures another build
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)"; exit 1; }
lua=$(command -v lua5.4 || true)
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
per_iteration() { # PROGRAM FILE CMD...
    local prog=$1 file=$2 n=${small[$1]}
    shift 2
    /usr/bin/python3 -c '
import sys
a, b, n = sys.argv[1].split(), sys.argv[2].split(), int(sys.argv[3])
print(" ".join("%.1f" % ((int(y) - int(x)) / n) for x, y in zip(a, b)))' \
        "$(counted "$prog" "$file" "$n" "$@")" "$(counted "$prog" "$file" $((2 * n)) "$@")" "$n"
}

printf '%-9s %-9s %12s %10s %11s %10s %9s\n' program language instructions branches mispredicted D1_misses LL_misses
for prog in $programs; do
    for peer in ruscript python lua; do
        case $peer in
        ruscript) row=$(per_iteration "$prog" "bench/programs/$prog.rus" "$runner" -q) ;;
        python) row=$(per_iteration "$prog" "bench/programs/$prog.py" /usr/bin/python3) ;;
        lua) [ -n "$lua" ] && [ -f "bench/programs/$prog.lua" ] || continue
            row=$(per_iteration "$prog" "bench/programs/$prog.lua" "$lua") ;;
        esac
        read -r ir br mis d1 ll <<< "$row"
        printf '%-9s %-9s %12s %10s %11s %10s %9s\n' "$prog" "$peer" "$ir" "$br" "$mis" "$d1" "$ll"
    done
done
echo "per loop iteration; cachegrind's model of the caches and the branch predictor"
