#!/usr/bin/env bash
# Builds Tellurix and runs its tests in the normal build (build/) and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), checks the Debian package and
# runs every fuzz target for a short while. In each build the unit tier runs first, without a
# display, and the script stops at its first failure; then the other tiers (gl, e2e,
# reliability, install) run under one Xvfb server, the end-to-end tests one at a time.
#
# The other tiers keep about one core busy (the end-to-end tests run one at a time), so the
# next build (the sanitizer build, then the fuzz build) compiles meanwhile, at a lower priority
# than the tests; its output goes to a log that is shown when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
jobs=$(nproc)

# A build left running in the background when the script stops early stops with it.
trap 'pids=$(jobs -pr); [ -z "$pids" ] || kill $pids 2>/dev/null || true' EXIT

configure() {
    local dir=$1; shift
    cmake -S . -B "$dir" -DTELLURIX_WERROR=$werror "$@" >/dev/null
}
unit_tier() {
    (cd "$1" && env -u DISPLAY -u WAYLAND_DISPLAY \
        ctest -L '^unit$' --output-on-failure --parallel "$jobs" --stop-on-failure)
}
# -noreset: an X server that resets when its last client leaves drops the connections that
# come meanwhile, and the tests come and go one after another.
other_tiers() {
    (cd "$1" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        ctest -LE '^unit$' --output-on-failure --parallel "$jobs")
}
# Waits for the background build `pid` whose output is in `log`; shows the log if it failed.
finish_build() {
    local pid=$1 log=$2
    if ! wait "$pid"; then
        tail -n 200 "$log" >&2
        echo "the build logged in $log failed" >&2
        exit 1
    fi
    echo "built: see $log"
}

# Line tables are all that the tests' stack traces and the sanitizers' reports need; full debug
# information makes the objects several times larger and every compile and link slower.
lines_only="-g1"

configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $lines_only -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $lines_only -DNDEBUG"
cmake --build build --parallel "$jobs"
unit_tier build

# The sanitizer build runs every unit, GL, reliability and install test, and the end-to-end
# tests marked for it (tests/CMakeLists.txt): the real program under the sanitizers for each
# kind of session, not every case again.
# The sanitizers' options hold for every sanitized program from here on, those the build runs too.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
configure build-asan -DCMAKE_BUILD_TYPE=Debug -DTELLURIX_SANITIZE=ON -DTELLURIX_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_DEBUG="$lines_only" -DCMAKE_C_FLAGS_DEBUG="$lines_only"
nice -n 10 cmake --build build-asan --parallel "$jobs" >build-asan/build.log 2>&1 &
asan_build=$!

other_tiers build
# The Debian package from the normal build: its file list, its dependencies, and as root
# an install with apt.
scripts/package.sh build
finish_build $asan_build build-asan/build.log

unit_tier build-asan
mkdir -p build-fuzz
FUZZ_BUILD_ONLY=1 nice -n 10 scripts/fuzz.sh >build-fuzz/build.log 2>&1 &
fuzz_build=$!
other_tiers build-asan
finish_build $fuzz_build build-fuzz/build.log
# libFuzzer chooses the sanitizers' options for its targets.
unset ASAN_OPTIONS UBSAN_OPTIONS

# --- Fuzzing (reliability) ---
# Each libFuzzer target (clang build in build-fuzz/) runs for 20 seconds on the seeds, the
# saved regression inputs and the corpus of earlier runs; a crash fails the run.
scripts/fuzz.sh 20
