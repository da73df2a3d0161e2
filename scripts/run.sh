#!/usr/bin/env bash
# Sets up a fresh machine, builds, and starts the RuScript window (extra arguments go to it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/app/window/ruscript ]; then
    exec build/app/window/ruscript "$@"
fi
for example in examples/*.txt; do
    echo "== $example"
    build/cli/ruscript-run "$example" || true
done
