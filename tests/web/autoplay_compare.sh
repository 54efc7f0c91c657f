#!/usr/bin/env bash
# The browser build plays the shipped levels as the desktop build does, bit for bit: the autoplay
# of all of them (--headless --autoplay 15, stored bombs, seeded randomness) in headless Chromium
# and in the desktop binary, from fresh data. Every level must end the same way (bombs placed,
# outcome, decision time, reward shown and paid) with the same physics state hash at its decision
# (every body's place, rotation and velocities). Both builds take their trigonometric functions
# from src/platform/libm/; with the C libraries' own, a third of the levels collapsed differently.
# Exits 77 (skipped) without a web build, Chromium or Node.js.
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
# level_02: bombs 2/2, won, 5.82 s, +100 shown, +100 paid, physics 0123456789abcdef
awk -F', ' '
  function key(line) { return substr(line, 1, index(line, ":") - 1) }
  function hash(   i) { for (i = NF; i > 0; --i) if ($i ~ /^physics [0-9a-f]+$/) return substr($i, 9); return "" }
  function outcome(   i, text) {
    text = ""
    for (i = 1; i <= NF; ++i) if ($i !~ /^physics /) text = text (i > 1 ? FS : "") $i
    return text
  }
  FNR == NR { if ($1 ~ /^level_/) { state[key($1)] = hash(); rest[key($1)] = outcome(); ++expected } next }
  $1 ~ /^level_/ {
    name = key($1); mine = outcome(); ++levels
    if (!(name in rest)) { print "error: " name " was played in the browser only"; bad = 1; next }
    if (mine != rest[name]) { print "error: " name " ended otherwise: browser \"" mine "\", desktop \"" rest[name] "\""; bad = 1 }
    if (hash() == "" || hash() != state[name]) {
      print "error: " name " physics state at the decision: browser " hash() ", desktop " state[name]; bad = 1
    }
  }
  END {
    if (levels == 0) { print "error: the browser played no level"; exit 1 }
    if (levels != expected) { print "error: the browser played " levels " levels, the desktop " expected; bad = 1 }
    if (!bad) printf "autoplay compare: %d levels end the same way, at the same physics state\n", levels
    exit bad
  }' "$out/desktop.txt" "$out/browser.txt"
grep -h '^autoplay:' "$out/desktop.txt" | sed 's/^/desktop /'
grep -h '^autoplay:' "$out/browser.txt" | sed 's/^/browser /'
