#!/usr/bin/env bash
# The published website as a visitor sees it: publishes a generated 40-player, 9-round
# event and opens every page in Debian's Chromium (see visit_site.mjs).
# Usage: run.sh QUORVANE_CLI WORK_DIR
set -euo pipefail
cli=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
# The npm packages live in the build tree, installed once.
if [ ! -d "$work/node_modules/puppeteer-core" ] || [ ! -d "$work/node_modules/axe-core" ]; then
    cp "$here/package.json" "$work/package.json"
    npm install --prefix "$work" --no-audit --no-fund --loglevel=error
fi
rm -rf "$work/site" "$work/screenshots"
"$cli" generate -o "$work/event.trf" --players 40 --rounds 9 --seed 39 >/dev/null
"$cli" import-trf "$work/event.trf" "$work/event.json" 2>/dev/null
"$cli" publish "$work/event.json" "$work/site" --lang en
NODE_PATH="$work/node_modules" node "$here/visit_site.mjs" "$work/site" "$work/screenshots" "$work/node_modules"
