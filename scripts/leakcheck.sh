#!/usr/bin/env bash
# valgrind memcheck over ruscript-run: every example, a program for each way a run can end by
# a fault, output that cannot be written, and a check. Fails when any byte is definitely or
# indirectly lost, on any memory error, and when a case outlasts its time.
#   scripts/leakcheck.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
run=$build/cli/ruscript-run
limit=300 # seconds for one case; each takes a few under valgrind
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
to_cp1251() { iconv -f UTF-8 -t CP1251 > "$1"; }
printf "'не закрыта" | to_cp1251 "$work/first-token.txt"
printf "x = 1\r\nРЕЗУЛЬТАТ = y" | to_cp1251 "$work/interpreter-fault.txt"
printf "РЕЗУЛЬТАТ = 1 / 0" | to_cp1251 "$work/runtime-error.txt"
printf "ПОКА 1 ЦИКЛ РЕЗУЛЬТАТ = РЕЗУЛЬТАТ + 'x' КОНЕЦЦИКЛА" | to_cp1251 "$work/interrupted.txt"
{ printf 'x = '; head -c 60000 /dev/zero | tr '\0' '('; printf 1; head -c 60000 /dev/zero | tr '\0' ')'; } > "$work/nesting.txt"
printf "s = 'xxxxxxxx' ПОКА 1 ЦИКЛ s = s + s КОНЕЦЦИКЛА" | to_cp1251 "$work/memory-bound.txt"
printf "ПОКА 1 ЦИКЛ СООБЩИТЬ 'строка' КОНЕЦЦИКЛА" | to_cp1251 "$work/output-full.txt"
printf "x = (1\r\nЕСЛИ 1 ТОГДА" | to_cp1251 "$work/check.txt"
status=0
for program in examples/*.txt "$work"/*.txt; do
    args=(-q) out=/dev/null
    case "$(basename "$program")" in
    interrupted.txt) args=(-q -t 2) ;;
    output-full.txt) out=/dev/full ;;
    check.txt) args=(--check) ;; # prints no result line: -q would be a usage error
    esac
    # The fair scheduler hands the processor from thread to thread in turn: with the default
    # one, the run's thread may hold it for minutes after the time limit's signal came.
    rc=0
    timeout "$limit" valgrind --quiet --fair-sched=yes --leak-check=full \
        --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
        --error-exitcode=99 "$run" "${args[@]}" "$program" >"$out" 2>"$work/log" || rc=$?
    if [ $rc -eq 124 ]; then
        echo "FAIL $(basename "$program"): still running after ${limit}s"; status=1
    elif [ $rc -eq 99 ]; then
        echo "FAIL $(basename "$program")"; cat "$work/log"; status=1
    else
        echo "ok   $(basename "$program") (exit $rc)"
    fi
done
exit $status
