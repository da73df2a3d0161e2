# What the benchmark scripts share (sourced from the repository's top): the programs and their
# loop counts, the runner built as the benchmarks measure it, and a Python twin wrapped in a
# function.

# The loop count each program's files have: what BENCH_SCALE multiplies and the per-iteration
# figures divide by; and the smaller of the two counts that the simulated runs compare.
declare -A iterations=([sum]=10000000 [nested]=3000000 [manyvars]=2000000 [strings]=200000
    [expr]=2000000 [bubble]=20000 [primes]=60000 [collatz]=30000 [table]=9000)
declare -A small=([sum]=20000 [nested]=20000 [manyvars]=20000 [strings]=20000 [expr]=20000
    [bubble]=1000 [primes]=3000 [collatz]=1500 [table]=300)
all_programs="sum nested manyvars strings expr bubble primes collatz table"

# BENCH_RUNNER measures another build; without it, build-release/ is brought up to date.
runner=${BENCH_RUNNER:-build-release/cli/ruscript-run}
if [ -z "${BENCH_RUNNER:-}" ] &&
    { [ ! -x "$runner" ] || [ -n "$(find cli interpreter rtl -newer "$runner" -name '*.*' | head -1)" ]; }; then
    # -O2, as the program is built; -O3 and link-time optimisation ran slower here.
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DRUSCRIPT_APP=OFF -DRUSCRIPT_TESTS=OFF >/dev/null
    cmake --build build-release --target ruscript-run >/dev/null
fi

in_function() { # the Python twin FILE with its body inside a function, into FILE2
    { echo "def main():"; sed 's/^/    /' "$1"; echo "main()"; } > "$2"
}
