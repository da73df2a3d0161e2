#!/usr/bin/env bash
# Times the programs in RuScript against their twins in CPython (at module level, and wrapped
# in a function, where CPython's variables are faster locals), Lua 5.4, LuaJIT -joff and Perl 5
# (the peers named in bench/common.sh), after checking that every twin prints the same result;
# prints the peers, medians, ns per round of the innermost loop, RuScript's ratio to each peer
# and peak memory. The runs alternate between the commands of a program, round
# after round, so that the machine's drift falls on all of them alike. Peers not installed, and
# twins not written, are skipped.
#   bench/run.sh [RUNS]        RUNS per command, default 5
#   BENCH_SCALE=10 multiplies the loop counts; BENCH_PEERS="lua" picks the peers ("" none);
#   BENCH_PYTHON, BENCH_LUA, BENCH_LUAJIT, BENCH_PERL name other builds of them
#   BENCH_PROGRAMS="sum table" picks the programs; BENCH_RUNNER=path times another build;
#   BENCH_BASELINE=path times a second build beside it, its runs alternated with the others
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
scale=${BENCH_SCALE:-1}
source bench/common.sh
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (apt-get install hyperfine)"; exit 1; }

declare -A peer=([python]="$python" [python-fn]="$python" [lua]="$lua" [luajit]="$luajit"
    [perl]="$perl")
declare -A peer_args=([luajit]="-joff")
all_peers="python python-fn lua luajit perl"
wanted=${BENCH_PEERS-$all_peers}
for p in $all_peers; do
    if [[ " $wanted " != *" $p "* ]]; then peer[$p]=""; continue; fi
    [ -n "${peer[$p]}" ] || echo "note: $p is not installed; skipped"
done
declare -A ext=([python]=py [python-fn]=py [lua]=lua [luajit]=lua [perl]=pl)
programs=${BENCH_PROGRAMS:-$all_programs}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scaled() { # copies a program with its iteration count multiplied by the scale
    sed "s/\b${iterations[$1]}\b/$((iterations[$1] * scale))/" "$2" > "$3"
}

name_peers
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
printf '%-9s %-9s %10s %10s %8s %10s\n' program language median_ms ns_round ratio peak_kb
for prog in $programs; do
    n=$(/usr/bin/python3 bench/rounds.py "$prog" $((iterations[$prog] * scale)))
    scaled "$prog" "bench/programs/$prog.rus" "$work/$prog.rus"
    expected=$("$runner" "$work/$prog.rus" | sed -n 's/^Результат = //p')
    cmds=("$runner -q $work/$prog.rus")
    names=(ruscript)
    if [ -n "${BENCH_BASELINE:-}" ]; then # another build, alternated with this one
        cmds+=("$BENCH_BASELINE -q $work/$prog.rus")
        names+=(baseline)
    fi
    for p in $all_peers; do
        [ -n "${peer[$p]}" ] && [ -f "bench/programs/$prog.${ext[$p]}" ] || continue
        file="$work/$prog.$p.${ext[$p]}"
        scaled "$prog" "bench/programs/$prog.${ext[$p]}" "$file"
        [ "$p" = python-fn ] && { in_function "$file" "$file.fn"; mv "$file.fn" "$file"; }
        cmd="${peer[$p]} ${peer_args[$p]:-} $file"
        got=$($cmd)
        if [ "$got" != "$expected" ]; then
            echo "MISMATCH in $prog: $p printed '${got:0:80}', RuScript '${expected:0:80}'"; exit 1
        fi
        cmds+=("$cmd")
        names+=("$p")
    done
    read -r -a medians <<< "$(time_alternately "${cmds[@]}")"
    for i in "${!names[@]}"; do
        peak=$(/usr/bin/time -f %M ${cmds[$i]} 2>&1 >/dev/null | tail -1)
        ratio=$([ "$i" = 0 ] && echo "" || /usr/bin/python3 -c "print('%.2f' % (${medians[0]} / ${medians[$i]}))")
        printf '%-9s %-9s %10.1f %10.1f %8s %10s\n' "$prog" "${names[$i]}" \
            "$(/usr/bin/python3 -c "print(${medians[$i]} * 1e3)")" \
            "$(/usr/bin/python3 -c "print(${medians[$i]} * 1e9 / $n)")" "$ratio" "$peak"
    done
done
echo "ratio: RuScript's median divided by the peer's (below 1 is faster)"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

# Deep nests of conditionals on one line, true at every level: 40,000 run to their end, 60,000
# reach the nesting fault. Each level's block is scanned once, however deep.
nest() { /usr/bin/python3 -c "import sys; n=int(sys.argv[1]); sys.stdout.buffer.write(('ЕСЛИ 1 ТОГДА '*n + 'РЕЗУЛЬТАТ = 1 ' + 'КОНЕЦЕСЛИ '*n).encode('cp1251'))" "$1" > "$2"; }
nest 40000 "$work/nest40k.rus"
nest 60000 "$work/nest60k.rus"
for n in 40k 60k; do
    hyperfine -N --warmup 1 --runs "$runs" -i --export-json "$work/nest.json" "$runner -q $work/nest$n.rus" >/dev/null 2>&1
    /usr/bin/python3 -c "import json;print('nest of %s conditionals: %.1f ms' % ('$n', json.load(open('$work/nest.json'))['results'][0]['median']*1e3))"
done
# A million distinct variables, each made and then read once: found and made in constant time.
/usr/bin/python3 -c "import sys; n=1000000; sys.stdout.buffer.write((''.join('v%d = %d\r\n' % (k, k) for k in range(n)) + 'РЕЗУЛЬТАТ = 0\r\n' + ''.join('РЕЗУЛЬТАТ = РЕЗУЛЬТАТ + v%d\r\n' % k for k in range(n))).encode('cp1251'))" > "$work/vars.rus"
hyperfine -N --warmup 1 --runs "$runs" --export-json "$work/vars.json" "$runner -q $work/vars.rus" >/dev/null 2>&1
/usr/bin/python3 -c "import json;print('a million distinct variables: %.0f ms' % (json.load(open('$work/vars.json'))['results'][0]['median']*1e3))"
startup=$(printf '' > "$work/empty.rus"; hyperfine -N --warmup 3 --runs 30 --export-json "$work/e.json" "$runner -q $work/empty.rus" >/dev/null 2>&1; /usr/bin/python3 -c "import json;print('%.2f' % (json.load(open('$work/e.json'))['results'][0]['median']*1e3))")
echo "start-up of an empty program: $startup ms"
