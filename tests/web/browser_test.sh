#!/usr/bin/env bash
# The browser build played in headless Chromium (browser_run.mjs): a won level and its collect,
# the progress after a page reload, and a level mid-collapse, each with a screenshot in OUT.
# Exits 77 (skipped) when there is no web build, no Chromium or no Node.js.
#   browser_test.sh SITE_DIR SCRIPTS_DIR OUT_DIR
set -euo pipefail
site=$1 scripts=$2 out=$3
if [ ! -f "$site/tumbledown.wasm" ]; then
  echo "no web build in $site (scripts/web --build-only makes it): the browser test is skipped"
  exit 77
fi
command -v node >/dev/null || { echo "node not found: the browser test is skipped"; exit 77; }
# Node 20 has its WebSocket behind a flag; older ones use Debian's node-ws.
flag=()
if node --experimental-websocket -e '' >/dev/null 2>&1; then flag=(--experimental-websocket); fi
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
rm -rf "$out"
status=0
node ${flag[@]+"${flag[@]}"} "$(dirname "$0")/browser_run.mjs" --site "$site" --out "$out" --timeout 180 \
  --run "won_level=$scripts/win_and_collect.td" --run "after_reload=$scripts/after_reload.td" \
  --run "mid_collapse=$scripts/mid_collapse.td" 2>&1 | grep -v '\] \[[0-9-]* [0-9:.]*\] \[info\]' || status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || exit "$status"
for shot in won_level after_reload mid_collapse; do
  size=$(stat -c %s "$out/$shot.png" 2>/dev/null || echo 0)
  if [ "$size" -lt 10000 ]; then
    echo "error: $out/$shot.png is missing or blank ($size bytes)" >&2
    exit 1
  fi
done
echo "browser: 3 runs passed, screenshots in $out"
