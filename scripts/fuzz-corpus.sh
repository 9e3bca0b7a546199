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
# The executions of the runs whose corpus it keeps (build-fuzz/fuzz-runs.txt, written by
# scripts/fuzz.sh) are added to the target's total in fuzz/depth.txt, with the coverage of the
# last of them and the date, and are then taken off the list, so that each run counts once.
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

runs=$build/fuzz-runs.txt
depth=fuzz/depth.txt

# Adds the target's uncounted runs to its line in fuzz/depth.txt and takes them off the list.
add_depth() {
    local target=$1
    [ -f "$runs" ] && grep -q "^$target " "$runs" || return 0
    [ -f "$depth" ] || printf '# target\texecutions\tcov\tft\tdate\n' >"$depth"
    awk -v target="$target" -v date="$(date -u +%F)" -v runs="$runs" '
        BEGIN {
            while ((getline line < runs) > 0) {
                split(line, f, " ")
                if (f[1] == target) { added += f[2]; cov = f[3]; ft = f[4] }
            }
        }
        /^#/ { print; next }
        $1 == target { $2 += added; $3 = cov; $4 = ft; $5 = date; found = 1 }
        { printf "%s\t%.0f\t%s\t%s\t%s\n", $1, $2, $3, $4, $5 }
        END { if (!found) printf "%s\t%.0f\t%s\t%s\t%s\n", target, added, cov, ft, date }
    ' "$depth" >"$depth.new"
    mv "$depth.new" "$depth"
    grep -v "^$target " "$runs" >"$runs.new" || true
    mv "$runs.new" "$runs"
    echo "$target: $(awk -v target="$target" '$1 == target { print $2 }' "$depth") executions in all"
}

for target in "${targets[@]}"; do
    merged=$build/fuzz-merged/$target
    rm -rf "$merged"
    mkdir -p "$merged" "$build/fuzz-corpus/$target" "$seeds/$target"
    # The kept corpus is inflated afresh from the repository: the copy under $seeds holds only
    # the targets of the latest scripts/fuzz.sh, and a merge without it would drop what it reached.
    kept=$build/fuzz-kept/$target
    rm -rf "$kept"
    mkdir -p "$kept"
    for input in fuzz/corpus/"$target"/*.gz; do
        [ -e "$input" ] || continue
        gzip -dc "$input" >"$kept/$(basename "$input" .gz)"
    done
    options=(-merge=1 -timeout=60 -rss_limit_mb=4096)
    if [ "$target" = landscape ] || [ "$target" = recovery ]; then options+=(-max_len=400000); fi
    if [ "$target" = heightmap_raw ]; then options+=(-max_len=526400); fi
    nice -n 15 "$build/fuzz/fuzz_$target" "${options[@]}" "$merged" "$kept" \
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
    add_depth "$target"
done
