#!/usr/bin/env bash
# Runs the whole test suite many times in a row where a test that leans on the machine's speed
# would fail: every round on one core shared by as many tests at once as the machine has cores
# (taskset -c 0, ctest -j$(nproc)), in three builds: the usual one; the sanitizer one, whose
# interpreter is about five times slower; and one whose runs look for a stop half as often
# (RUSCRIPT_POLL_TICKS doubled), so that more of a run's work lies between two looks. Not in CI:
# it takes hours. The builds go to build-repeat/BUILD, the output of every round that failed to
# build-repeat/failures.log; the summary says how many rounds of each build failed, and the
# exit status is 1 if any did.
#
#   scripts/repeat-tests.sh [ROUNDS [BUILD...]]    ROUNDS 20; BUILD: usual, sanitize, poll
#
# JOBS (default: the number of cores) is how many compilers build at once.
set -uo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-20}
shift || true
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(usual sanitize poll)
jobs=${JOBS:-$(nproc)}
cores=$(nproc)
mkdir -p build-repeat
log=$PWD/build-repeat/failures.log
: >"$log"

configure() {
    case $1 in
    usual) echo "" ;;
    sanitize) echo "-DRUSCRIPT_SANITIZE=ON" ;;
    poll) echo "-DRUSCRIPT_POLL_TICKS=8192" ;;
    *) echo "unknown build: $1" >&2; exit 2 ;;
    esac
}

declare -A failed
for build in "${builds[@]}"; do
    dir=build-repeat/$build
    # shellcheck disable=SC2046
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(configure "$build") >/dev/null
    cmake --build "$dir" -j "$jobs" >/dev/null || { echo "$build: the build failed" >&2; exit 2; }
    failed[$build]=0
    for round in $(seq "$rounds"); do
        start=$(date +%s)
        if (cd "$dir" && QT_QPA_PLATFORM=offscreen taskset -c 0 \
            ctest -j "$cores" --timeout 1800 --output-on-failure >ctest.out 2>&1); then
            echo "$build round $round: passed ($(($(date +%s) - start)) s)"
        else
            failed[$build]=$((failed[$build] + 1))
            echo "$build round $round: FAILED ($(($(date +%s) - start)) s)"
            { echo "=== $build round $round"; cat "$dir/ctest.out"; } >>"$log"
        fi
    done
done

status=0
for build in "${builds[@]}"; do
    echo "$build: ${failed[$build]} of $rounds rounds failed"
    [ "${failed[$build]}" -eq 0 ] || status=1
done
[ $status -eq 0 ] || echo "the failures: $log"
exit $status
