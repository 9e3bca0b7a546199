#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each one for a bounded time,
# as many at a time as there are cores, on the seeds made by tellurix-fuzz-seeds and tellurix-sample, the
# saved regression inputs, the corpus kept in the repository (fuzz/corpus/, refreshed by
# scripts/fuzz-corpus.sh) and the corpus this build's earlier runs grew. Fails when a target finds a
# crash; the input is then in build-fuzz/fuzz-artifacts/TARGET/ and belongs, once fixed, in
# fuzz/regressions/TARGET/.
#
# Each run that ends without a finding adds a line to build-fuzz/fuzz-runs.txt (target, executions,
# cov and ft of libFuzzer's final stats); scripts/fuzz-corpus.sh adds those executions to
# fuzz/depth.txt when it keeps the corpus the runs grew.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#   (default 20 seconds; landscape textures brush resource recovery edits heightmap_png
#   heightmap_raw rules settings ground_text)
#   FUZZ_JOBS=N runs N targets at a time (default: one per core); a campaign on a shared
#   machine runs them one after another at low priority:
#   FUZZ_JOBS=1 nice -n 19 scripts/fuzz.sh 1800 settings brush
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(landscape textures brush resource recovery edits heightmap_png heightmap_raw
                                     rules settings ground_text)

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DTELLURIX_FUZZ=ON -DTELLURIX_SANITIZE=ON -DTELLURIX_TESTS=OFF -DTELLURIX_BENCH=OFF \
    -DTELLURIX_WERROR=$werror >/dev/null
cmake --build "$build" --parallel "$(nproc)" \
    --target tellurix-fuzz-seeds tellurix-sample $(printf 'fuzz_%s ' "${targets[@]}")

# FUZZ_BUILD_ONLY=1: build the targets and stop (the test script builds them while other
# tests run).
[ "${FUZZ_BUILD_ONLY:-}" = 1 ] && exit 0

seeds=$build/fuzz-seeds
rm -rf "$seeds"
mkdir -p "$seeds/sample" "$seeds/landscape" "$seeds/textures" "$seeds/brush" "$seeds/resource" "$seeds/recovery" \
    "$seeds/edits" "$seeds/heightmap_png" "$seeds/heightmap_raw" "$seeds/rules" "$seeds/settings" \
    "$seeds/ground_text"
"$build/fuzz/tellurix-fuzz-seeds" "$seeds"
"$build/tellurix-sample" "$seeds/sample"
# Both landscape targets start from the same small landscapes; the texture target also from
# the sample landscape, 1.4 MB, which would slow the fast target down several times.
cp "$seeds/landscape/"* "$seeds/textures/"
cp "$seeds/landscape/"* "$seeds/recovery/"
cp "$seeds/sample/tiny.lnd" "$seeds/textures/"
cp "$seeds/sample/Brushes.txt" "$seeds/brush/"
cp "$seeds/sample/Tellurix.dat" "$seeds/resource/"
# The kept corpus of each target, inflated, so that a run goes on from the depth earlier runs
# reached instead of from the seeds.
for target in "${targets[@]}"; do
    mkdir -p "$seeds/kept/$target"
    for kept in fuzz/corpus/"$target"/*.gz; do
        [ -e "$kept" ] || continue
        name=$(basename "$kept" .gz)
        gzip -dc "$kept" >"$seeds/kept/$target/$name"
    done
done

# The landscape target saves every accepted input; a memory file system keeps that cheap.
scratch=${TMPDIR:-/tmp}
[ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm

# Targets run side by side, one per core; each reports when all have ended, in the order given.
run_target() {
    local target=$1
    local corpus=$build/fuzz-corpus/$target
    local artifacts=$build/fuzz-artifacts/$target
    mkdir -p "$corpus" "$artifacts"
    local options=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1
                   -artifact_prefix="$artifacts/")
    [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
    # Room for about a hundred block records or two source images; larger inputs cost time
    # in copying and saving, and reach no new paths without texture synthesis.
    if [ "$target" = landscape ] || [ "$target" = recovery ]; then options+=(-max_len=400000); fi
    # A whole raw heightmap (513 x 513 x 2 bytes) after the options byte, and a little more.
    if [ "$target" = heightmap_raw ]; then options+=(-max_len=526400); fi
    TMPDIR=$scratch "$build/fuzz/fuzz_$target" "${options[@]}" \
        "$corpus" "$seeds/kept/$target" "$seeds/$target" "fuzz/regressions/$target" 2>"$build/fuzz-$target.log"
    record_run "$target" "$build/fuzz-$target.log"
}

# Appends "TARGET EXECUTIONS COV FT" of a finished run to the runs not yet counted in
# fuzz/depth.txt.
record_run() {
    local target=$1 log=$2
    awk -v target="$target" '
        $2 == "DONE" { for (i = 1; i < NF; ++i) { if ($i == "cov:") cov = $(i + 1); if ($i == "ft:") ft = $(i + 1) } }
        /^stat::number_of_executed_units:/ { runs = $2 }
        END { if (runs != "") printf "%s %s %s %s\n", target, runs, cov == "" ? "-" : cov, ft == "" ? "-" : ft }
    ' "$log" >>"$build/fuzz-runs.txt"
}

jobs_at_once=${FUZZ_JOBS:-$(nproc)}
echo "== ${#targets[@]} fuzz targets for ${seconds}s each, $jobs_at_once at a time"
declare -A pids
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do
        wait -n || true
    done
    run_target "$target" &
    pids[$target]=$!
done

status=0
for target in "${targets[@]}"; do
    echo "== fuzz_$target"
    if ! wait "${pids[$target]}"; then
        artifacts=$build/fuzz-artifacts/$target
        echo "fuzz_$target found a problem; see $build/fuzz-$target.log and $artifacts/" >&2
        tail -n 40 "$build/fuzz-$target.log" >&2
        status=1
    else
        grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$build/fuzz-$target.log" || true
    fi
done
exit $status
