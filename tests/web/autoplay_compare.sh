#!/usr/bin/env bash
# The browser build plays the shipped levels as the desktop build does: the autoplay of all of
# them (--headless --autoplay 15, stored bombs, seeded randomness) in headless Chromium and in the
# desktop binary, from fresh data. Every level must end the same way (bombs placed, outcome,
# reward shown and paid) and be decided within 0.25 s of game time of the desktop's; the levels
# decided at a different hundredth of a second are listed (the two builds' floating point and
# C libraries differ, so a collapse can diverge slightly). Exits 77 (skipped) without a web build,
# Chromium or Node.js.
#   autoplay_compare.sh GAME SITE_DIR OUT_DIR
set -euo pipefail
game=$1 site=$2 out=$3
if [ ! -f "$site/tumbledown.wasm" ]; then
  echo "no web build in $site (scripts/web --build-only makes it): skipped"
  exit 77
fi
command -v node >/dev/null || { echo "node not found: skipped"; exit 77; }
flag=()
if node --experimental-websocket -e '' >/dev/null 2>&1; then flag=(--experimental-websocket); fi
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
rm -rf "$out"
mkdir -p "$out"
"$game" --headless --autoplay 15 --data-dir "$out/desktop-data" 2>/dev/null | grep -E '^(level_|autoplay:)' >"$out/desktop.txt" || true
status=0
node ${flag[@]+"${flag[@]}"} "$(dirname "$0")/browser_run.mjs" --site "$site" --out "$out" --timeout 240 \
  --query 'args=--headless%20--autoplay%2015' --until '^autoplay: ' --run autoplay=- >/dev/null 2>&1 || status=$?
[ "$status" -eq 77 ] && { echo "Chromium not found: skipped"; exit 77; }
grep -E '^(level_|autoplay:)' "$out/autoplay.log" >"$out/browser.txt" || true
[ "$status" -eq 0 ] || { echo "error: the browser autoplay did not finish (see $out/autoplay.log)" >&2; exit 1; }
# level_02: bombs 2/2, won, 5.82 s, +100 shown, +100 paid
awk -F', ' '
  function key(line) { return substr(line, 1, index(line, ":") - 1) }
  function outcome() { return $1 FS $2 FS $4 FS $5 FS $6 }
  FNR == NR { if ($1 ~ /^level_/) { split($3, t, " "); time[key($1)] = t[1]; rest[key($1)] = outcome() } next }
  $1 ~ /^level_/ {
    name = key($1); split($3, t, " "); mine = outcome()
    ++levels
    if (!(name in time)) { print "error: " name " was played in the browser only"; bad = 1; next }
    if (mine != rest[name]) { print "error: " name " ended otherwise: browser \"" mine "\", desktop \"" rest[name] "\""; bad = 1 }
    d = t[1] - time[name]; if (d < 0) d = -d
    if (d > 0.25) { print "error: " name " decided at " t[1] " s in the browser, " time[name] " s on the desktop"; bad = 1 }
    else if (d > 0) { ++differ; list = list " " name " (" time[name] " / " t[1] " s)" }
  }
  END {
    if (levels == 0) { print "error: the browser played no level"; exit 1 }
    printf "autoplay compare: %d levels end the same way; %d decided at the same hundredth of a second", levels, levels - differ
    if (differ) printf ", %d not (desktop / browser):%s", differ, list
    print ""
    exit bad
  }' "$out/desktop.txt" "$out/browser.txt"
grep -h '^autoplay:' "$out/desktop.txt" | sed 's/^/desktop /'
grep -h '^autoplay:' "$out/browser.txt" | sed 's/^/browser /'
