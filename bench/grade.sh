#!/usr/bin/env bash
# Grades a generated class of 10,000 submissions (right, wrong and faulty solutions of one
# exercise) at the machine's full width, and the same runs bare with xargs, and prints the
# throughput and the grader's own overhead (bench/grade.py).
#   bench/grade.sh [SUBMISSIONS] [ROUNDS]      defaults 10000 and 3
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build-release/cli
if [ ! -x "$bin/ruscript-grade" ] || [ -n "$(find cli interpreter rtl -newer "$bin/ruscript-grade" -name '*.*' | head -1)" ]; then
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DRUSCRIPT_APP=OFF -DRUSCRIPT_TESTS=OFF >/dev/null
    cmake --build build-release --target ruscript-run ruscript-grade >/dev/null
fi
exec /usr/bin/python3 bench/grade.py "$bin/ruscript-run" "$bin/ruscript-grade" "${1:-10000}" "${2:-3}"
