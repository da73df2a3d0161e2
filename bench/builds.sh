#!/usr/bin/env bash
# Times several builds of the runner on the bench programs, their runs alternated round by
# round as in bench/run.sh, and prints each one's median and its ratio to the first build's
# (below 1: faster), with the geometric mean of the ratios over the programs.
#   bench/builds.sh RUNS NAME=RUNNER...     BENCH_PROGRAMS="sum expr" picks the programs
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:?usage: bench/builds.sh RUNS NAME=RUNNER...}
shift
[ $# -ge 2 ] || { echo "two builds at least"; exit 2; }
BENCH_RUNNER=${1#*=} source bench/common.sh
programs=${BENCH_PROGRAMS:-$all_programs}
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
printf '%-9s' program
for build in "$@"; do printf '%12s %6s' "${build%%=*}" ratio; done
echo
all=""
for prog in $programs; do
    cmds=()
    for build in "$@"; do cmds+=("${build#*=} -q bench/programs/$prog.rus"); done
    medians=$(time_alternately "${cmds[@]}")
    all+="$medians;"
    /usr/bin/python3 -c '
import sys
m = [float(x) for x in sys.argv[2].split()]
print("%-9s" % sys.argv[1] + "".join("%10.1fms %6.3f" % (x * 1e3, x / m[0]) for x in m))' \
        "$prog" "$medians"
done
/usr/bin/python3 -c '
import math, sys
rows = [[float(x) for x in r.split()] for r in sys.argv[1].split(";") if r]
means = [math.exp(sum(math.log(r[i] / r[0]) for r in rows) / len(rows)) for i in range(len(rows[0]))]
print("%-9s" % "geomean" + "".join("%12s %6.3f" % ("", x) for x in means))' "$all"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
