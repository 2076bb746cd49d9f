#!/usr/bin/env bash
# Writes pictures of the screens (both themes, Serbian and English), of the search in
# the player database and an import's progress, and of printed pages (pairing sheet,
# alphabetical list, standings, cross-table) into DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-screenshots}")"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j2 --target gui_test_screenshots gui_test_player_lookup
QT_QPA_PLATFORM=offscreen QUORVANE_SCREENSHOTS="$out" build/tests/app/gui_test_screenshots
QT_QPA_PLATFORM=offscreen QUORVANE_SCREENSHOTS="$out" build/tests/app/gui_test_player_lookup --gtest_filter='*Pictures'
echo "Screenshots in $out"
