#!/bin/sh
# Writes into DIR the rounds the Dutch engine pairs for a set of generated events
# (small and large fields, nearly exhausted odd fields, both editions): the report the
# generator writes with every round paired by the engine, and the round after it
# paired from that report with one more round planned (needs jq).
# Run it before and after a change to the engine and compare: diff -r BEFORE AFTER.
# usage: scripts/pairing_snapshot.sh DIR [CLI]   (CLI: build/quorvane-cli by default)
set -eu
out=${1:?usage: scripts/pairing_snapshot.sh DIR [CLI]}
cli=${2:-build/quorvane-cli}
mkdir -p "$out"

# name players rounds seed rules extra-options
while read -r name players rounds seed rules extra; do
    [ -n "$name" ] || continue
    trf="$out/$name.trf"
    # shellcheck disable=SC2086
    "$cli" generate -o "$trf" --players "$players" --rounds "$rounds" --seed "$seed" --rules "$rules" $extra \
        2>"$out/$name.generate.err" || echo "generate exited $?" >>"$out/$name.generate.err"
    "$cli" import-trf "$trf" "$out/$name.json" 2>/dev/null
    jq '.rounds += 1' "$out/$name.json" >"$out/$name.longer.json"
    "$cli" pair "$out/$name.longer.json" >"$out/$name.next.json" 2>"$out/$name.next.err" ||
        echo "pair exited $?" >>"$out/$name.next.err"
    rm "$out/$name.json" "$out/$name.longer.json"
done <<'LIST'
small-2017-1 12 7 1 2017
small-2025-1 12 7 1 2025
club-2017-3 40 9 3 2017
club-2025-3 40 9 3 2025
club-2017-7 40 11 7 2017 --draws 60 --forfeits 10
club-2025-7 40 11 7 2025 --draws 60 --forfeits 10
open-2017-11 101 11 11 2017
open-2025-11 101 11 11 2025
exhausted-2017-41 41 32 20261256 2017 --half-byes 0 --withdrawals 0 --forfeits 0
exhausted-2025-41 41 32 20261256 2025 --half-byes 0 --withdrawals 0 --forfeits 0
exhausted-2017-29 29 26 5 2017 --half-byes 0 --withdrawals 0
exhausted-2025-29 29 26 5 2025 --half-byes 0 --withdrawals 0
large-2017-500 500 9 21 2017
large-2025-500 500 9 21 2025
large-2025-2000 2000 8 22 2025
large-2017-1000 1000 11 23 2017
LIST
