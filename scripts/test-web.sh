#!/usr/bin/env bash
# The page's tests: builds the site (scripts/web.sh --build-only), then the node test of the
# WebAssembly module against ruscript-run --json (which build/ must hold: scripts/test.sh
# builds it first) and the browser test in Debian's headless Chromium. Installs what it needs.
# (Firefox ESR is not driven: Debian has no geckodriver.)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --only chromium chromium-driver python3-selenium
scripts/web.sh --build-only
echo "=== node test of the WebAssembly module"
node --test tests/web/
echo "=== browser test (Chromium, headless)"
/usr/bin/python3 tests/web/browser_test.py build-web/site
