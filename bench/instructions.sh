#!/usr/bin/env bash
# Instructions per loop iteration, counted by callgrind (repeatable whatever the machine's load):
# each program runs with two iteration counts, and the difference of the two runs' instructions
# is divided by the difference of the counts, so that start-up and the end of the run drop out.
# RuScript (-O2, as bench/run.sh builds it) against CPython at module level and inside a function
# and Lua 5.4; peers not installed are skipped. RuScript's ratio to CPython at module level last.
#   bench/instructions.sh [PROGRAM...]     BENCH_RUNNER=path counts another build
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)"; exit 1; }
python=/usr/bin/python3
export PYTHONHASHSEED=0 # the same dictionaries, and so the same counts, every time
lua=$(command -v lua5.4 || true)

programs=${*:-$all_programs}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
counted() { # instructions of one run: PROGRAM FILE COUNT COMMAND...
    local prog=$1 file=$2 count=$3 ext=${2##*.}
    shift 3
    sed "s/\b${iterations[$prog]}\b/$count/" "$file" > "$work/run.$ext"
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" "$work/run.$ext" 2>&1 >/dev/null |
        sed -n 's/.*Collected : //p'
}
per_iteration() { # PROGRAM FILE COMMAND...
    local prog=$1 file=$2 n=${small[$1]}
    shift 2
    local a b
    a=$(counted "$prog" "$file" "$n" "$@")
    b=$(counted "$prog" "$file" $((2 * n)) "$@")
    echo $(((b - a) / n))
}

printf '%-9s %10s %10s %10s %10s %8s\n' program ruscript python python-fn lua ratio
for prog in $programs; do
    rus=$(per_iteration "$prog" "bench/programs/$prog.rus" "$runner" -q)
    py=$(per_iteration "$prog" "bench/programs/$prog.py" "$python")
    in_function "bench/programs/$prog.py" "$work/$prog.fn.py"
    pyfn=$(per_iteration "$prog" "$work/$prog.fn.py" "$python")
    lu=-
    [ -n "$lua" ] && [ -f "bench/programs/$prog.lua" ] && lu=$(per_iteration "$prog" "bench/programs/$prog.lua" "$lua")
    printf '%-9s %10s %10s %10s %10s %8s\n' "$prog" "$rus" "$py" "$pyfn" "$lu" \
        "$(/usr/bin/python3 -c "print('%.2f' % ($rus / $py))")"
done
echo "instructions per iteration; ratio: RuScript's divided by CPython's at module level"
