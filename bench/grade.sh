#!/usr/bin/env bash
# Grades a generated class of 10,000 submissions (right, wrong and faulty solutions of one
# exercise) at the machine's full width, and the same runs bare with xargs, and prints the
# throughput and the grader's own overhead (bench/grade.py).
#   bench/grade.sh [SUBMISSIONS] [ROUNDS]      defaults 10000 and 3
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh # the runner and the grader as the package builds them
bin=$(dirname "$runner")
exec /usr/bin/python3 bench/grade.py "$bin/ruscript-run" "$bin/ruscript-grade" "${1:-10000}" "${2:-3}"
