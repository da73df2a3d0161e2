#!/usr/bin/env bash
# valgrind's memcheck over the window's tests: a read or a write of freed memory inside Qt,
# which the sanitizer build does not instrument, fails them. Every window test by default, a
# gtest filter for fewer (CI runs those of a text replaced whole, a few minutes for all).
#   scripts/memcheck-window.sh [BUILD_DIR] [FILTER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
filter=${2:-*}
scripts/setup.sh valgrind
status=0
for tests in app_tests help_tests; do
    start=$SECONDS
    rc=0
    # PCRE2's compiled patterns would read their own uninitialised stack; the fair scheduler
    # lets the run's thread and the window's take turns.
    QT_QPA_PLATFORM=offscreen QT_ENABLE_REGEXP_JIT=0 valgrind --quiet --error-exitcode=99 \
        --fair-sched=yes --leak-check=no --suppressions=scripts/memcheck.supp \
        "$build/tests/app/$tests" --gtest_filter="$filter" --gtest_brief=1 || rc=$?
    echo "$tests under memcheck: exit $rc, $((SECONDS - start)) s"
    [ $rc -eq 0 ] || status=1
done
exit $status
