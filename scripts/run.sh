#!/usr/bin/env bash
# Sets up a fresh machine, builds, and starts the RuScript window (extra arguments go to it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Built as the package is, trained on our programs (scripts/release-build.sh).
scripts/release-build.sh build-release -DRUSCRIPT_APP=ON -DRUSCRIPT_TESTS=OFF
if [ -x build-release/app/window/ruscript ]; then
    exec build-release/app/window/ruscript "$@"
fi
for example in examples/*.txt; do
    echo "== $example"
    build-release/cli/ruscript-run "$example" || true
done
