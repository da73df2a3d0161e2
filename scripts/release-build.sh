#!/usr/bin/env bash
# The release build, as the package ships it and scripts/run.sh starts it: CMake's Release
# (-O3, the faster here) with Debian's hardening flags and link-time optimisation, and with GCC
# trained on our own programs: an instrumented runner first runs the bench programs and the
# examples, then everything is built again with the profile that they left (bench/README says
# what each step gains). The tests and development use a plain build (scripts/test.sh).
#   scripts/release-build.sh DIR [CMAKE_OPTION...]
#   RELEASE_TARGETS="ruscript-run" builds only those; RELEASE_JOBS=N (default: the cores);
#   to measure the steps apart, RELEASE_LTO=OFF leaves out the link-time optimisation and
#   RELEASE_TRAIN=0 the training
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:?usage: scripts/release-build.sh DIR [CMAKE_OPTION...]}
shift
jobs=${RELEASE_JOBS:-$(nproc)}
read -r -a targets <<< "${RELEASE_TARGETS:-all}"
# Nothing to do when the same build was made and trained since the last change of its sources.
stamp=$dir/release-build.stamp
made_as="${RELEASE_LTO:-ON} ${RELEASE_TRAIN:-1} ${CXX:-c++} ${targets[*]} $*"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$made_as" ] &&
    [ -z "$(find CMakeLists.txt cmake rtl interpreter cli app bench/programs examples \
        scripts/release-build.sh -newer "$stamp" 2>/dev/null | head -1)" ]; then
    exit 0
fi
rm -f "$stamp"

# GCC 12 warns, with link-time optimisation only, that std::string's operator+ may copy past
# its buffer (a false positive of its analysis of string copies, on std::string itself): left out
# here, kept in every other build.
options=(-G Ninja -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=${RELEASE_LTO:-ON}"
    "-DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wno-stringop-overflow"
    "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro,-z,now" "$@")

if [ "${RELEASE_TRAIN:-1}" = 0 ] || ! "${CXX:-c++}" --version | grep -q 'Free Software Foundation'; then
    # Untrained, or not GCC (another compiler's profiles need its own tools).
    cmake -S . -B "$dir" "${options[@]}" -DRUSCRIPT_PROFILE= >/dev/null
    cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
    echo "$made_as" > "$stamp"
    exit 0
fi

# The instrumented runner, and its training: every bench program and example once, its
# output dropped (the examples' faults included).
cmake -S . -B "$dir" "${options[@]}" -DRUSCRIPT_PROFILE=GENERATE >/dev/null
cmake --build "$dir" -j "$jobs" --target ruscript-run
find "$dir" -name '*.gcda' -delete
for program in bench/programs/*.rus examples/*.txt; do
    "$dir/cli/ruscript-run" --steps 100000000 "$program" >/dev/null 2>&1 || true
done

cmake -S . -B "$dir" -DRUSCRIPT_PROFILE=USE >/dev/null
cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
echo "$made_as" > "$stamp"
