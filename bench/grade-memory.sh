#!/usr/bin/env bash
# The grader's own peak memory while its runs print big messages: WORKS submissions at once,
# each printing one message of 2^25 characters (32 MiB), graded against a short reference and
# against a reference that prints the same message (then the expected message is held once).
#   bench/grade-memory.sh [WORKS]      default 15
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh # the runner and the grader as the package builds them
bin=$(dirname "$runner")
exec /usr/bin/python3 bench/grade_memory.py "$bin/ruscript-grade" "${1:-15}"
