#!/usr/bin/env bash
# Instructions per round of each program's innermost loop, counted by callgrind (repeatable
# whatever the machine's load): each program runs with two loop counts, and the difference of
# the two runs' instructions is divided by the difference of their rounds (bench/rounds.py), so
# that start-up and the end of the run drop out. RuScript, built as the package builds it,
# against CPython at module level and inside a function, Lua 5.4 and LuaJIT -joff (the peers
# named in bench/common.sh; those not installed are skipped); RuScript's ratio to CPython at
# module level last. Then the logical operators: what each И or ИЛИ adds to a round, against
# the same program without them.
#   bench/instructions.sh [PROGRAM...]     BENCH_RUNNER=path counts another build
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)"; exit 1; }
export PYTHONHASHSEED=0 # the same dictionaries, and so the same counts, every time

programs=${*:-$all_programs $logic_programs}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
counted() { # instructions of one run: PROGRAM FILE COUNT COMMAND...
    local prog=$1 file=$2 count=$3 ext=${2##*.}
    shift 3
    sed "s/\b${iterations[$prog]}\b/$count/" "$file" > "$work/run.$ext"
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" "$work/run.$ext" 2>&1 >/dev/null |
        sed -n 's/.*Collected : //p'
}
per_round() { # PROGRAM FILE COMMAND...: instructions a round, one decimal
    local prog=$1 file=$2 n=${small[$1]}
    shift 2
    local a b ra rb
    a=$(counted "$prog" "$file" "$n" "$@")
    b=$(counted "$prog" "$file" $((2 * n)) "$@")
    ra=$(/usr/bin/python3 bench/rounds.py "$prog" "$n")
    rb=$(/usr/bin/python3 bench/rounds.py "$prog" $((2 * n)))
    /usr/bin/python3 -c "print('%.1f' % (($b - $a) / ($rb - $ra)))"
}
# The figure of each peer for a program: per round, or for a logic program what one of its
# operators adds to a round. PROGRAM FILE COMMAND...
declare -A operators=([logic]=2 [logicloop]=1)
figure() {
    local prog=$1 file=$2 ext=${2##*.}
    shift 2
    if [ -z "${operators[$prog]:-}" ]; then
        per_round "$prog" "$file" "$@"
        return
    fi
    base_of "$file" "$work/base.$ext"
    local with without
    with=$(per_round "$prog" "$file" "$@")
    without=$(per_round "$prog" "$work/base.$ext" "$@")
    /usr/bin/python3 -c "print('%.1f' % (($with - $without) / ${operators[$prog]}))"
}

name_peers
printf '%-9s %10s %10s %10s %10s %10s %8s\n' program ruscript python python-fn lua luajit ratio
for prog in $programs; do
    rus=$(figure "$prog" "bench/programs/$prog.rus" "$runner" -q)
    py=- pyfn=- lu=- jit=- ratio=-
    if [ -n "$python" ]; then
        py=$(figure "$prog" "bench/programs/$prog.py" "$python")
        in_function "bench/programs/$prog.py" "$work/$prog.fn.py"
        pyfn=$(figure "$prog" "$work/$prog.fn.py" "$python")
        ratio=$(/usr/bin/python3 -c "print('%.2f' % ($rus / $py))")
    fi
    if [ -f "bench/programs/$prog.lua" ]; then
        [ -n "$lua" ] && lu=$(figure "$prog" "bench/programs/$prog.lua" "$lua")
        [ -n "$luajit" ] && jit=$(figure "$prog" "bench/programs/$prog.lua" "$luajit" -joff)
    fi
    printf '%-9s %10s %10s %10s %10s %10s %8s\n' "$prog" "$rus" "$py" "$pyfn" "$lu" "$jit" "$ratio"
done
echo "instructions per round of the innermost loop (logic, logicloop: added by one operator);"
echo "ratio: RuScript's divided by CPython's at module level"
