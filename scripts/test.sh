#!/usr/bin/env bash
# Builds Tellurix and runs its tests in the normal build (build/) and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), checks the Debian package and
# runs every fuzz target for a short while. In each build the unit tier runs first, without a
# display, and the script stops at its first failure; then the other tiers (gl, e2e,
# reliability, install) run under one Xvfb server, the end-to-end tests one at a time.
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
    (cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY \
        ctest -L '^unit$' --output-on-failure --parallel "$jobs" --stop-on-failure)
    # -noreset: an X server that resets when its last client leaves drops the connections that
    # come meanwhile, and the tests come and go one after another.
    (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        ctest -LE '^unit$' --output-on-failure --parallel "$jobs")
}

# Line tables are all that the tests' stack traces and the sanitizers' reports need; full debug
# information makes the objects several times larger and every compile and link slower.
lines_only="-g1"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $lines_only -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $lines_only -DNDEBUG"
# The Debian package from the normal build: its file list, its dependencies, and as root
# an install with apt.
scripts/package.sh build
# The sanitizer build runs every unit, GL, reliability and install test, and the end-to-end
# tests marked for it (tests/CMakeLists.txt): the real program under the sanitizers for each
# kind of session, not every case again.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DTELLURIX_SANITIZE=ON -DTELLURIX_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_DEBUG="$lines_only" -DCMAKE_C_FLAGS_DEBUG="$lines_only"

# --- Fuzzing (reliability) ---
# Each libFuzzer target (clang build in build-fuzz/) runs for 10 seconds on the seeds, the
# saved regression inputs and the corpus of earlier runs; a crash fails the run. Longer runs
# (scripts/fuzz.sh 600) are for hunting, not for every change.
scripts/fuzz.sh 10
