#!/usr/bin/env bash
# Runs fuzz targets of a build configured with -DQUORVANE_FUZZ=ON, one after the
# other, each for SECONDS over its corpus in BUILD_DIR/fuzz-corpus (seeded on first
# use from fuzz/corpus, tests/data and the Dutch reference tournaments when present:
# DUTCH_REFERENCE, by default ../shared/dutch-reference beside the checkout).
# Any finding is left in BUILD_DIR/fuzz-findings and fails the script.
# FUZZ_TIMEOUT (seconds, 90 by default) may be raised on a crowded machine, where
# wall-clock time says little about the work done.
# usage: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
seconds="$2"
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_load fuzz_pair fuzz_check fuzz_reports)

seeds=("$root"/fuzz/corpus/*.json "$root"/tests/data/*.json)
reference_seeds=()
reference="${DUTCH_REFERENCE:-$root/../shared/dutch-reference}/tournaments"
[ -d "$reference" ] && reference_seeds=("$reference"/*.json)

# The pairing target reads a system selector before the file: the small seeds go in once
# per system, the large reference tournaments each with the next system in turn.
SYSTEMS=8

with_selector() {
    { printf "\\x$(printf %02x "$1")"; cat "$2"; } > "$3"
}

seed_corpus() {
    local target="$1" corpus="$2"
    mkdir -p "$corpus"
    if [ "$target" != fuzz_pair ]; then
        cp "${seeds[@]}" "${reference_seeds[@]}" "$corpus"
        return
    fi
    local system turn=0
    for seed in "${seeds[@]}"; do
        for ((system = 0; system < SYSTEMS; system++)); do
            with_selector "$system" "$seed" "$corpus/$(basename "$seed" .json)-$system"
        done
    done
    for seed in "${reference_seeds[@]}"; do
        with_selector "$((turn++ % SYSTEMS))" "$seed" "$corpus/$(basename "$seed")"
    done
}

mkdir -p "$build/fuzz-findings"
for target in "${targets[@]}"; do
    corpus="$build/fuzz-corpus/$target"
    [ -d "$corpus" ] || seed_corpus "$target" "$corpus"
    echo "== $target: ${seconds}s over $(find "$corpus" -type f | wc -l) inputs"
    # No engine call may take more than a few seconds on up to 5,000 players (about 256 KB).
    # The sanitizers make a call 25 to 30 times slower: a Dutch search that runs to its
    # full budget takes about a second in a release build and half a minute here, and a
    # round may hold two or three of them.
    UBSAN_OPTIONS=print_stacktrace=1 "$build/fuzz/$target" "$corpus" \
        -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-90}" -max_len=262144 -rss_limit_mb=2048 \
        -dict="$root/fuzz/tournament.dict" -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$target-"
done
