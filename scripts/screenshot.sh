#!/usr/bin/env bash
# Starts the window under Xvfb with an example loaded and writes the README's pictures:
# docs/screenshot.png (the window), docs/stepping.png (a run paused in its loop, with the
# variables), docs/output-panel.png (a loop's messages in the output panel, then a fault in
# red) and docs/open-dialog.png (the open dialog over the window).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh xvfb xauth fonts-dejavu-core
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j 8 --target ruscript-screenshot
mkdir -p docs
root=$PWD
shoot() { xvfb-run -a -s "-screen 0 800x600x24" "$root/build/app/ruscript-screenshot" "$@"; }
shoot window examples/primes.txt docs/screenshot.png
shoot stepping examples/digits.txt docs/stepping.png
shoot output examples/countdown.txt docs/output-panel.png
(cd examples && shoot open-dialog primes.txt "$root/docs/open-dialog.png")
echo "docs/screenshot.png, docs/stepping.png, docs/output-panel.png and docs/open-dialog.png written"
