#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan, UBSan, libFuzzer) and runs each for SECONDS on a
# working corpus grown from fuzz/seeds/. Exits non-zero on any crash, leak or sanitizer report.
#   scripts/fuzz.sh SECONDS [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift
targets=("${@:-lexer run value}")
read -r -a targets <<< "${targets[*]}"
scripts/setup.sh clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRUSCRIPT_FUZZ=ON -DRUSCRIPT_APP=OFF -DRUSCRIPT_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" >/dev/null
status=0
for t in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$t
    mkdir -p "$corpus" build-fuzz/crashes
    echo "== ${t}_fuzz for ${seconds}s"
    if ! build-fuzz/fuzz/${t}_fuzz "$corpus" "fuzz/seeds/$t" -max_total_time="$seconds" \
        -max_len=8192 -timeout=20 -rss_limit_mb=3072 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/crashes/${t}- 2>build-fuzz/$t.log; then
        status=1
        tail -40 build-fuzz/$t.log
    fi
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' build-fuzz/$t.log || true
    echo "corpus: $(ls "$corpus" | wc -l) inputs"
done
exit $status
