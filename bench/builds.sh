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
/usr/bin/python3 - "$runs" "$programs" "$@" <<'PY'
import math, statistics, subprocess, sys, time
runs, programs, builds = int(sys.argv[1]), sys.argv[2].split(), [b.split("=", 1) for b in sys.argv[3:]]
print("%-9s" % "program" + "".join("%12s %6s" % (name[:12], "ratio") for name, _ in builds))
logs = [0.0] * len(builds)
for prog in programs:
    cmds = [[path, "-q", "bench/programs/%s.rus" % prog] for _, path in builds]
    times = [[] for _ in cmds]
    for c in cmds:  # one warm-up each
        subprocess.run(c, stdout=subprocess.DEVNULL, check=True)
    for r in range(runs):
        for k in range(len(cmds)):
            i = (r + k) % len(cmds)
            start = time.perf_counter()
            subprocess.run(cmds[i], stdout=subprocess.DEVNULL, check=True)
            times[i].append(time.perf_counter() - start)
    medians = [statistics.median(t) for t in times]
    row = "%-9s" % prog
    for i, m in enumerate(medians):
        logs[i] += math.log(m / medians[0])
        row += "%10.1fms %6.3f" % (m * 1e3, m / medians[0])
    print(row, flush=True)
print("%-9s" % "geomean" + "".join("%12s %6.3f" % ("", math.exp(l / len(programs))) for l in logs))
PY
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
