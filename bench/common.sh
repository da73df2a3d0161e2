# What the benchmark scripts share (sourced from the repository's top): the programs and their
# loop counts, the peers, the runner built as the benchmarks measure it, and a Python twin
# wrapped in a function.

# The loop count each program's files have: what BENCH_SCALE multiplies; and the smaller of the
# two counts that the simulated runs compare. Figures are per round of the innermost loop
# (bench/rounds.py counts them).
declare -A iterations=([sum]=10000000 [nested]=3000000 [manyvars]=2000000 [strings]=200000
    [expr]=2000000 [bubble]=20000 [primes]=60000 [collatz]=30000 [table]=9000
    [logic]=2000000 [logicloop]=2000000)
declare -A small=([sum]=20000 [nested]=20000 [manyvars]=20000 [strings]=20000 [expr]=20000
    [bubble]=1000 [primes]=3000 [collatz]=1500 [table]=300 [logic]=20000 [logicloop]=20000)
all_programs="sum nested manyvars strings expr bubble primes collatz table"
# The logical operators' cost: each of these against itself without its operators (base_of).
logic_programs="logic logicloop"

# The peers, Debian's builds unless a variable names another: CPython 3.11 (Debian builds it
# with profile-guided and link-time optimisation), Lua 5.4, and LuaJIT with its compiler off
# (-joff), an interpreter of byte code like Lua's. Perl 5 for the programs that have a twin.
python=${BENCH_PYTHON:-/usr/bin/python3.11}
lua=${BENCH_LUA:-/usr/bin/lua5.4}
luajit=${BENCH_LUAJIT:-/usr/bin/luajit}
perl=${BENCH_PERL:-/usr/bin/perl}
for peer_var in python lua luajit perl; do
    [ -x "${!peer_var}" ] || printf -v "$peer_var" '%s' ""
done
# Says which peers are measured, with their versions.
name_peers() {
    [ -n "$python" ] && echo "python:    $python, $("$python" --version 2>&1)"
    [ -n "$lua" ] && echo "lua:       $lua, $("$lua" -v 2>&1 | cut -d' ' -f1-2)"
    [ -n "$luajit" ] && echo "luajit:    $luajit -joff, $("$luajit" -v 2>&1 | cut -d' ' -f1-2)"
    [ -n "$perl" ] && echo "perl:      $perl, $("$perl" -e 'print "Perl $^V"')"
    echo "ruscript:  $runner"
}

# BENCH_RUNNER measures another build; without it, build-bench/ is brought up to date, built
# as the package builds it (scripts/release-build.sh).
# The grader is built beside it (bench/grade.sh).
runner=${BENCH_RUNNER:-build-bench/cli/ruscript-run}
if [ -z "${BENCH_RUNNER:-}" ]; then
    RELEASE_TARGETS="ruscript-run ruscript-grade" scripts/release-build.sh build-bench \
        -DRUSCRIPT_APP=OFF -DRUSCRIPT_TESTS=OFF >/dev/null
fi

# Medians of the commands' times, RUNS each (the variable runs), their runs alternated round by
# round (each round starts one command further on); the commands' standard output is discarded.
time_alternately() {
    /usr/bin/python3 - "$runs" "$@" <<'PY'
import shlex, statistics, subprocess, sys, time
runs, cmds = int(sys.argv[1]), [shlex.split(c) for c in sys.argv[2:]]
times = [[] for _ in cmds]
for c in cmds:  # one warm-up each
    subprocess.run(c, stdout=subprocess.DEVNULL, check=True)
for r in range(runs):
    for k in range(len(cmds)):
        i = (r + k) % len(cmds)
        start = time.perf_counter()
        subprocess.run(cmds[i], stdout=subprocess.DEVNULL, check=True)
        times[i].append(time.perf_counter() - start)
print(" ".join("%.6f" % statistics.median(t) for t in times))
PY
}

in_function() { # the Python twin FILE with its body inside a function, into FILE2
    { echo "def main():"; sed 's/^/    /' "$1"; echo "main()"; } > "$2"
}

# The logic program FILE without its logical operators, into FILE2: the assignment of the
# measured value (the line "x = ...") keeps its first comparison alone, and the loop's
# condition (on the line of the loop count) loses its last "И b" ("and b").
base_of() {
    LC_ALL=C sed -E -e 's/^( *)(local )?x = ([^ ]+ [^ ]+ [^ ]+) [^[:cntrl:]]*/\1\2x = \3/' \
        -e '/2000000/s/ [^ ]+ b( [^ ]+|:)$/\1/' "$1" > "$2"
}
