#!/usr/bin/env bash
# The browser build against the desktop build, in one run (not part of the test suite):
#   - level_15's collapse, 3 seeds x 600 physics steps: mean step time of the desktop binary and
#     of the same program in headless Chromium, and their ratio (target: browser <= 2x desktop);
#     both must end at the same physics state;
#   - the game's page: time to its first frame and the bytes it loads (targets < 3 s, < 15 MB).
#
#   bench/web/run.sh            after scripts/web --build-only and the desktop build in build/
# Prints the figures; exits 1 when a target is missed or a program fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
desktop=$root/build/bench/web/bench_web_collapse
game_site=$root/build-web/site
out=$root/build-web/bench
[ -x "$desktop" ] || { echo "no $desktop: build the desktop (cmake --build build --target bench_web_collapse)" >&2; exit 1; }
[ -f "$game_site/tumbledown.wasm" ] || { echo "no web build in $game_site: run scripts/web --build-only" >&2; exit 1; }
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --build "$root/build-web/game" --target bench_web_collapse -j "${TD_JOBS:-6}" >/dev/null
rm -rf "$out"
mkdir -p "$out/site"
cp "$root/build-web/game/bench/web/"{index.html,bench_web_collapse.js,bench_web_collapse.wasm,bench_web_collapse.data} "$out/site/"
flag=()
if node --experimental-websocket -e '' >/dev/null 2>&1; then flag=(--experimental-websocket); fi
run_page() { node ${flag[@]+"${flag[@]}"} "$root/tests/web/browser_run.mjs" "$@"; }

desktop_line=$("$desktop" | grep '^collapse: ')
run_page --site "$out/site" --out "$out" --program bench_web_collapse --isolated --timeout 300 \
  --until '^collapse: ' --run collapse=- >"$out/collapse.txt" 2>&1 || { cat "$out/collapse.txt"; exit 1; }
browser_line=$(grep -m1 '^collapse: ' "$out/collapse.log")
run_page --site "$game_site" --out "$out" --timeout 120 --until '^web: first frame after' --run first_frame=- \
  >"$out/first_frame.txt" 2>&1 || { cat "$out/first_frame.txt"; exit 1; }
first_ms=$(grep -m1 -o 'first frame after [0-9]*' "$out/first_frame.log" | grep -o '[0-9]*$')
served=$(grep -m1 -o '([0-9.]* MB served)' "$out/first_frame.txt" | grep -o '[0-9.]*')

echo "desktop $desktop_line"
echo "browser $browser_line"
mean() { sed -n 's/.* mean \([0-9.]*\) ms.*/\1/p' <<<"$1"; }
hash() { sed -n 's/.* physics \([0-9a-f]*\)$/\1/p' <<<"$1"; }
status=0
case "$browser_line" in *error*|"") echo "error: the browser's run failed" >&2; exit 1 ;; esac
if [ "$(hash "$desktop_line")" != "$(hash "$browser_line")" ]; then
  echo "error: the two builds stepped different collapses" >&2
  status=1
fi
ratio=$(awk -v d="$(mean "$desktop_line")" -v b="$(mean "$browser_line")" 'BEGIN { printf "%.2f", b / d }')
echo "collapse step: browser ${ratio}x the desktop's mean (target <= 2x)"
echo "page: first frame after ${first_ms} ms (target < 3000 ms), ${served} MB loaded (target < 15 MB)"
awk -v r="$ratio" -v f="$first_ms" -v s="$served" 'BEGIN { exit !(r <= 2 && f < 3000 && s < 15) }' ||
  { echo "a target is missed" >&2; status=1; }
exit "$status"
