#!/usr/bin/env bash
# Builds the Debian package build-package/ruscript_VERSION_amd64.deb: a release build of the
# window and the runner, with the menu entry, the icons, the manual pages and the examples.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh dpkg-dev file
# The release build, trained on our programs, with Debian's usual hardening.
scripts/release-build.sh build-package -DRUSCRIPT_TESTS=OFF
(cd build-package && cpack -G DEB >/dev/null)
ls build-package/ruscript_*_amd64.deb
