#!/usr/bin/env bash
# Times the five programs in RuScript against their twins in CPython, Lua 5.4 and Perl 5 with
# hyperfine, after checking that every twin prints the same result; prints medians, ns per
# iteration, RuScript's ratio to each peer and peak memory. Peers not installed are skipped.
#   bench/run.sh [RUNS]        RUNS per command, default 5
#   BENCH_SCALE=10 multiplies the iteration counts; BENCH_PEERS="lua" picks the peers ("" none)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
scale=${BENCH_SCALE:-1}
runner=build-release/cli/ruscript-run
if [ ! -x "$runner" ] || [ -n "$(find cli interpreter rtl -newer "$runner" -name '*.*' | head -1)" ]; then
    # -O2, as the program is built; -O3 and link-time optimisation ran slower here.
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DRUSCRIPT_APP=OFF -DRUSCRIPT_TESTS=OFF >/dev/null
    cmake --build build-release --target ruscript-run >/dev/null
fi
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (apt-get install hyperfine)"; exit 1; }

declare -A peer=([python]="" [lua]="" [perl]="")
[ -x /usr/bin/python3 ] && peer[python]=/usr/bin/python3 || peer[python]=$(command -v python3 || true)
peer[lua]=$(command -v lua5.4 || true)
peer[perl]=$(command -v perl || true)
wanted=${BENCH_PEERS-python lua perl}
for p in python lua perl; do
    if [[ " $wanted " != *" $p "* ]]; then peer[$p]=""; continue; fi
    [ -n "${peer[$p]}" ] || echo "note: $p is not installed; skipped"
done
declare -A ext=([python]=py [lua]=lua [perl]=pl)
declare -A iterations=([sum]=10000000 [nested]=3000000 [manyvars]=2000000 [strings]=200000 [expr]=2000000)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scaled() { # copies a program with its iteration count multiplied by the scale
    sed "s/\b${iterations[$1]}\b/$((iterations[$1] * scale))/" "$2" > "$3"
}

printf '%-9s %-8s %10s %10s %8s %10s\n' program language median_ms ns_per_it ratio peak_kb
for prog in sum nested manyvars strings expr; do
    n=$((iterations[$prog] * scale))
    scaled "$prog" "bench/programs/$prog.rus" "$work/$prog.rus"
    expected=$("$runner" "$work/$prog.rus" | sed -n 's/^Результат = //p')
    cmds=("$runner -q $work/$prog.rus")
    names=(ruscript)
    for p in python lua perl; do
        [ -n "${peer[$p]}" ] || continue
        scaled "$prog" "bench/programs/$prog.${ext[$p]}" "$work/$prog.${ext[$p]}"
        got=$("${peer[$p]}" "$work/$prog.${ext[$p]}")
        if [ "$got" != "$expected" ]; then
            echo "MISMATCH in $prog: $p printed '$got', RuScript '$expected'"; exit 1
        fi
        cmds+=("${peer[$p]} $work/$prog.${ext[$p]}")
        names+=("$p")
    done
    hyperfine -N --warmup 1 --runs "$runs" --export-json "$work/$prog.json" "${cmds[@]}" >/dev/null 2>&1
    for i in "${!names[@]}"; do
        peak=$(/usr/bin/time -f %M ${cmds[$i]} 2>&1 >/dev/null | tail -1)
        echo "${names[$i]} $peak"
    done > "$work/$prog.mem"
    /usr/bin/python3 - "$work/$prog.json" "$work/$prog.mem" "$prog" "$n" "${names[@]}" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))["results"]
mem = dict(line.split() for line in open(sys.argv[2]))
prog, n, names = sys.argv[3], int(sys.argv[4]), sys.argv[5:]
medians = [r["median"] for r in data]
for name, median in zip(names, medians):
    ratio = "" if name == "ruscript" else "%.2f" % (medians[0] / median)
    print("%-9s %-8s %10.1f %10.1f %8s %10s" % (prog, name, median * 1e3, median * 1e9 / n, ratio, mem[name]))
PY
done
echo "ratio: RuScript's median divided by the peer's (below 1 is faster)"

# Deep nests of conditionals on one line, true at every level: 40,000 run to their end, 60,000
# reach the nesting fault. Each level's block is scanned once, however deep.
nest() { /usr/bin/python3 -c "import sys; n=int(sys.argv[1]); sys.stdout.buffer.write(('ЕСЛИ 1 ТОГДА '*n + 'РЕЗУЛЬТАТ = 1 ' + 'КОНЕЦЕСЛИ '*n).encode('cp1251'))" "$1" > "$2"; }
nest 40000 "$work/nest40k.rus"
nest 60000 "$work/nest60k.rus"
for n in 40k 60k; do
    hyperfine -N --warmup 1 --runs "$runs" -i --export-json "$work/nest.json" "$runner -q $work/nest$n.rus" >/dev/null 2>&1
    /usr/bin/python3 -c "import json;print('nest of %s conditionals: %.1f ms' % ('$n', json.load(open('$work/nest.json'))['results'][0]['median']*1e3))"
done
startup=$(printf '' > "$work/empty.rus"; hyperfine -N --warmup 3 --runs 30 --export-json "$work/e.json" "$runner -q $work/empty.rus" >/dev/null 2>&1; /usr/bin/python3 -c "import json;print('%.2f' % (json.load(open('$work/e.json'))['results'][0]['median']*1e3))")
echo "start-up of an empty program: $startup ms"
