#!/usr/bin/env bash
# The page's figures: the site's size gzipped, a page load to "ready" in headless Chromium,
# each bench program's time in the page's worker against ruscript-run's (both timed by the
# interpreter's own clock, the best of 3), and how deep each construct nests in Chromium's and
# Firefox ESR's workers before the engine's stack runs out (a build with a far bound), against
# the page's bound, and the times of the travel through recorded runs of 10 M steps in
# Chromium's worker. Builds what it needs; Firefox is measured where it is installed.
#   bench/web.sh [--parts size,load,speed,nesting,travel]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh # the runner, built as the benchmarks measure it
scripts/web.sh --build-only >/dev/null
WEB_BUILD=build-web-probe WEB_NESTING=200000 scripts/web.sh --build-only >/dev/null
/usr/bin/python3 bench/web/bench.py --site build-web/site --probe build-web-probe/site --runner "$runner" "$@"
