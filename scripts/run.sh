#!/usr/bin/env bash
# Sets up, builds and starts the application; an optional tournament file goes to it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2 --target quorvane
exec build/quorvane "$@"
