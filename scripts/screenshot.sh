#!/usr/bin/env bash
# Starts the window under Xvfb with an example loaded and writes docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh xvfb xauth fonts-dejavu-core
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target ruscript-screenshot
mkdir -p docs
xvfb-run -a -s "-screen 0 800x600x24" build/app/ruscript-screenshot examples/primes.txt docs/screenshot.png
echo "docs/screenshot.png written"
