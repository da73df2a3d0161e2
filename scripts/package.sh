#!/usr/bin/env bash
# Builds the Debian package build-package/ruscript_VERSION_amd64.deb: a release build of the
# window and the runner, with the menu entry, the icons, the manual pages and the examples.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh dpkg-dev file
# Debian's usual hardening of what it ships.
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUSCRIPT_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
    -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now" >/dev/null
cmake --build build-package -j "$(nproc)"
(cd build-package && cpack -G DEB >/dev/null)
ls build-package/ruscript_*_amd64.deb
