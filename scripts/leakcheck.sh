#!/usr/bin/env bash
# valgrind memcheck over ruscript-run: every example, and a program for each way a run can end
# by a fault. Fails when any byte is definitely or indirectly lost, or on any memory error.
#   scripts/leakcheck.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
run=$build/cli/ruscript-run
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
to_cp1251() { iconv -f UTF-8 -t CP1251 > "$1"; }
printf "'не закрыта" | to_cp1251 "$work/first-token.txt"
printf "x = 1\r\nРЕЗУЛЬТАТ = y" | to_cp1251 "$work/interpreter-fault.txt"
printf "РЕЗУЛЬТАТ = 1 / 0" | to_cp1251 "$work/runtime-error.txt"
printf "ПОКА 1 ЦИКЛ РЕЗУЛЬТАТ = РЕЗУЛЬТАТ + 'x' КОНЕЦЦИКЛА" | to_cp1251 "$work/interrupted.txt"
{ printf 'x = '; head -c 60000 /dev/zero | tr '\0' '('; printf 1; head -c 60000 /dev/zero | tr '\0' ')'; } > "$work/nesting.txt"
printf "s = 'xxxxxxxx' ПОКА 1 ЦИКЛ s = s + s КОНЕЦЦИКЛА" | to_cp1251 "$work/memory-bound.txt"
status=0
for program in examples/*.txt "$work"/*.txt; do
    args=()
    [ "$(basename "$program")" = interrupted.txt ] && args=(-t 2)
    if valgrind --quiet --leak-check=full --show-leak-kinds=definite,indirect \
        --errors-for-leak-kinds=definite,indirect --error-exitcode=99 \
        "$run" -q "${args[@]}" "$program" >/dev/null 2>"$work/log"; rc=$?; [ $rc -ne 99 ]; then
        echo "ok   $(basename "$program") (exit $rc)"
    else
        echo "FAIL $(basename "$program")"; cat "$work/log"; status=1
    fi
done
exit $status
