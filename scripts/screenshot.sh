#!/usr/bin/env bash
# Starts the window under Xvfb with an example loaded and writes the README's pictures:
# docs/screenshot.png (the window), docs/stepping.png (a run paused in its loop, with the
# variables), docs/output-panel.png (a loop's messages in the output panel, then a fault in
# red), docs/open-dialog.png (the open dialog over the window), docs/menus.png (the menu
# "Файл" open), docs/help.png (the language help beside the text, opened by F1),
# docs/dark.png (the paused run under the dark theme), docs/timeline.png (a loop gone back into
# on the timeline, the line counts, a variable's history with its plot beside the window),
# docs/evaluate.png (the pane «Вычислить» at a pause: an expression, a fault, an assignment),
# docs/reduce.png (an expression reduced in place while stepping into its values) and
# docs/print.png (the first page of an example exported as PDF). Each picture's window starts
# with settings and data folders of its own, as at a first start.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh xvfb xauth fonts-dejavu-core poppler-utils
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j 8 --target ruscript-screenshot
mkdir -p docs
root=$PWD
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
shoot() {
    local first
    first=$(mktemp -d -p "$home")
    XDG_CONFIG_HOME="$first/config" XDG_DATA_HOME="$first/data" \
        xvfb-run -a -s "-screen 0 1280x800x24" "$root/build/app/tools/ruscript-screenshot" "$@"
}
shoot window examples/primes.txt docs/screenshot.png
shoot stepping examples/digits.txt docs/stepping.png
shoot output examples/countdown.txt docs/output-panel.png
(cd examples && shoot open-dialog primes.txt "$root/docs/open-dialog.png")
shoot menus examples/primes.txt docs/menus.png
shoot help examples/primes.txt docs/help.png
shoot dark examples/digits.txt docs/dark.png
shoot timeline examples/collatz.txt docs/timeline.png
shoot evaluate examples/digits.txt docs/evaluate.png
shoot reduce examples/digits.txt docs/reduce.png
shoot pdf examples/primes.txt "$home/primes.pdf"
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$home/primes.pdf" docs/print
echo "docs/screenshot.png, docs/stepping.png, docs/output-panel.png, docs/open-dialog.png," \
    "docs/menus.png, docs/help.png, docs/dark.png, docs/timeline.png, docs/evaluate.png," \
    "docs/reduce.png and docs/print.png written"
