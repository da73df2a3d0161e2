#!/usr/bin/env bash
# Builds the page into build-web/site/ and serves it on http://127.0.0.1:8080/ (Ctrl+C stops).
# The interpreter is built by Debian's emscripten from the same sources as the desktop; the
# editor (CodeMirror 6) comes from npm, installed from web/editor's lockfile, and is bundled
# with the page's script by esbuild. Installs what it needs on a fresh Debian machine.
#   scripts/web.sh                 build and serve
#   scripts/web.sh --build-only    build only (CI)
# WEB_BUILD (default build-web) is the build's folder; WEB_NESTING, when set, builds with that
# nesting bound instead of the page's own (bench/web.sh measures the browsers with it); JOBS
# the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
case "${1:-}" in
--build-only) build_only=1 ;;
"") ;;
*) echo "usage: scripts/web.sh [--build-only]" >&2; exit 2 ;;
esac

scripts/setup.sh --only cmake make emscripten nlohmann-json3-dev python3
command -v npm >/dev/null || scripts/setup.sh --only npm

build=${WEB_BUILD:-build-web}
site=$build/site
# Debian's emscripten runs its JavaScript tools with Debian's node modules (acorn).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

mkdir -p "$build"
emcmake cmake -S . -B "$build/wasm" -DCMAKE_BUILD_TYPE=Release -DRUSCRIPT_APP=OFF -DRUSCRIPT_TESTS=OFF \
    -DRUSCRIPT_WEB_NESTING="${WEB_NESTING:-}" >"$build/cmake.log" 2>&1 || { cat "$build/cmake.log"; exit 1; }
cmake --build "$build/wasm" -j "${JOBS:-$(nproc)}"

editor=web/editor
if [ ! -f "$editor/node_modules/.package-lock.json" ] ||
    [ "$editor/package-lock.json" -nt "$editor/node_modules/.package-lock.json" ]; then
    (cd "$editor" && npm ci --no-audit --no-fund)
fi

rm -rf "$site"
mkdir -p "$site"
"$editor/node_modules/.bin/esbuild" web/page/page.js --bundle --minify --format=iife \
    --target=es2020 --log-level=warning --outfile="$build/page.js"
node web/site.js "$build/wasm/web" "$build/page.js" "$site"
echo "site: $site ($(du -sk "$site" | cut -f1) KB)"

[ "$build_only" -eq 1 ] && exit 0
echo "RuScript: http://127.0.0.1:8080/"
exec python3 -m http.server 8080 --bind 127.0.0.1 --directory "$site"
