#!/usr/bin/env bash
# Refreshes the corpus kept in the repository for each fuzz target (fuzz/corpus/TARGET/): the
# kept corpus, the corpus that runs in build-fuzz/ grew and the seeds are merged by libFuzzer
# into the smallest set of inputs that reaches the same coverage, and that set replaces the
# kept one, each input a gzip file named by its SHA-1. scripts/fuzz.sh starts from it, and the
# reliability tests replay it. Run scripts/fuzz.sh (or a longer run) first; one target at a
# time runs, at low priority. Inputs that stay larger than KEPT_LIMIT bytes compressed
# (default 32768) are not kept, so that the repository holds small files only: landscapes
# whose source images are noise do not compress, and the build's own corpus keeps them.
#
#   scripts/fuzz-corpus.sh [TARGET...]   (default: every target)
set -euo pipefail
cd "$(dirname "$0")/.."

targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(landscape textures brush resource recovery edits heightmap_png heightmap_raw
                                     rules settings ground_text)
build=build-fuzz
seeds=$build/fuzz-seeds
limit=${KEPT_LIMIT:-32768}
[ -d "$seeds" ] || { echo "run scripts/fuzz.sh first: $seeds is missing" >&2; exit 1; }

for target in "${targets[@]}"; do
    merged=$build/fuzz-merged/$target
    rm -rf "$merged"
    mkdir -p "$merged" "$build/fuzz-corpus/$target" "$seeds/kept/$target" "$seeds/$target"
    options=(-merge=1 -timeout=60 -rss_limit_mb=4096)
    if [ "$target" = landscape ] || [ "$target" = recovery ]; then options+=(-max_len=400000); fi
    if [ "$target" = heightmap_raw ]; then options+=(-max_len=526400); fi
    nice -n 15 "$build/fuzz/fuzz_$target" "${options[@]}" "$merged" "$seeds/kept/$target" \
        "$build/fuzz-corpus/$target" "$seeds/$target" "fuzz/regressions/$target" 2>"$build/fuzz-merge-$target.log"
    rm -rf "fuzz/corpus/$target"
    mkdir -p "fuzz/corpus/$target"
    touch "fuzz/corpus/$target/.gitkeep"
    large=0
    for input in "$merged"/*; do
        [ -e "$input" ] || continue
        kept="fuzz/corpus/$target/$(sha1sum "$input" | cut -c1-40).gz"
        gzip -9nc "$input" >"$kept"
        if [ "$(stat -c %s "$kept")" -gt "$limit" ]; then
            rm "$kept"
            large=$((large + 1))
        fi
    done
    echo "$target: $(ls "fuzz/corpus/$target" | wc -l) of $(ls "$merged" | wc -l) merged inputs kept" \
        "($large larger than $limit bytes compressed), $(du -sk "fuzz/corpus/$target" | cut -f1) kB"
done
