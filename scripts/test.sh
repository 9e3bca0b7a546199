#!/usr/bin/env bash
# Builds Tellurix and runs every test twice: in the normal build (build/) and in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/). Tests that draw get a
# real X server from xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
jobs=$(nproc)

run_suite() {
    local dir=$1; shift
    cmake -S . -B "$dir" -DTELLURIX_WERROR=$werror "$@" >/dev/null
    cmake --build "$dir" --parallel "$jobs"
    (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" \
        ctest --output-on-failure --parallel "$jobs" --timeout 900)
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The Debian package from the normal build: its file list, its dependencies, and as root
# an install with apt.
scripts/package.sh build
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DTELLURIX_SANITIZE=ON -DTELLURIX_BENCH=OFF

# --- Fuzzing (reliability) ---
# Each libFuzzer target (clang build in build-fuzz/) runs for 20 seconds on the seeds, the
# saved regression inputs and the corpus of earlier runs; a crash fails the run.
scripts/fuzz.sh 20
