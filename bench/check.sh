#!/usr/bin/env bash
# The check's cost per shape of text: `ruscript-run --check` on texts of MEGABYTES (default 50)
# made of one shape each, with its peak memory (/usr/bin/time), that memory as a multiple of
# the file's size, and its time.
#   bench/check.sh [MEGABYTES]
#   RUNNER=path/to/ruscript-run checks with another build (for instance an older one)
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-50}
if [ -n "${RUNNER:-}" ]; then
    runner=$RUNNER
else
    source bench/common.sh # the runner as the package builds it
fi
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (apt-get install time)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each shape: a name and a Python expression of the text (str, written as CP1251 with CR LF
# already in it), `n` being the size wanted in bytes.
shapes=(
    "parentheses|'x = ' + '(' * (n // 2) + '1' + ')' * (n // 2)"
    "unclosed_parentheses|'x = ' + '(' * n"
    "nested_ifs|'ЕСЛИ 1 ТОГДА ' * (n // 23) + 'КОНЕЦЕСЛИ ' * (n // 23)"
    "nested_loops|'ПОКА 0 ЦИКЛ ' * (n // 23) + 'КОНЕЦЦИКЛА ' * (n // 23)"
    "expression_lines|'x = 1 + 2 * 3\r\n' * (n // 15)"
    "short_statements|'a=1' * (n // 3)"
    "faults_of_form|'a+\r\n' * (n // 4)"
    "lexical_faults|'?\r\n' * (n // 3)"
    "stray_keywords|'ЦИКЛ' * (n // 4)"
    "unclosed_ifs|'ЕСЛИ' * (n // 4)"
    "many_elses|'ЕСЛИ 1 ТОГДА ' + 'ИНАЧЕ ' * (n // 6) + 'КОНЕЦЕСЛИ'"
    "loops|'ПОКА i < 9 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА\r\n' * (n // 38)"
    "warnings|'x = 0\r\nиндекс = x = \\'a\\' = 1\r\n' * (n // 31)"
    "one_long_line|'x = 1 ИЛИ 2 И 3 + 4 ' * (n // 20)"
)

printf '%-22s %9s %10s %7s %7s %9s\n' shape file_mb peak_mb factor seconds marks
for shape in "${shapes[@]}"; do
    name=${shape%%|*}
    file="$work/$name.txt"
    python3 -c "
n = $megabytes * 1000 * 1000
open('$file', 'wb').write((${shape#*|}).encode('cp1251'))"
    size=$(stat -c %s "$file")
    status=0
    timeout 600 /usr/bin/time -f "%M %e" -o "$work/time" "$runner" -e cp1251 --check "$file" \
        2>"$work/err" || status=$?
    if [ "$status" -gt 1 ]; then
        echo "$name: exit $status: $(tail -c 300 "$work/err")"
        exit 1
    fi
    read -r peak seconds < <(tail -1 "$work/time")
    awk -v n="$name" -v s="$size" -v p="$peak" -v t="$seconds" -v m="$(wc -l < "$work/err")" \
        'BEGIN { printf "%-22s %9.1f %10.1f %7.2f %7.2f %9d\n", n, s / 1e6, p / 1024, p * 1024 / s, t, m }'
    rm -f "$file"
done
