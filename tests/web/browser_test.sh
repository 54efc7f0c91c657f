#!/usr/bin/env bash
# The browser build played in headless Chromium (browser_run.mjs): a won level and its collect,
# the progress after a page reload, and a level mid-collapse, each with a screenshot in OUT; then,
# in a fresh profile, a portrait phone (390x844 at 3 device pixels per CSS pixel, touch screen,
# slow download): the loading bar shows progress, the canvas fills the window at the device's
# resolution, the sound waits for the first gesture and starts with it, a real finger (a DevTools
# touch) places a bomb, and the page comes compressed (under 8 MB loaded).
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

# The phone. The finger lands on level 1's tower, half way across and a little below the middle.
status=0
node ${flag[@]+"${flag[@]}"} "$(dirname "$0")/browser_run.mjs" --site "$site" --out "$out/phone" --timeout 180 \
  --size 390x844 --dpr 3 --mobile --throttle 3000 --until '\[info\] Bomb placed' --touch-at '^  GamePanel=0.5,0.55' \
  --run "phone=$scripts/phone_touch.td" 2>&1 | tee "$out/phone.txt" | grep -v '\] \[[0-9-]* [0-9:.]*\] \[info\] [^B]' ||
  status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || exit "$status"
# scripts/web puts gzip twins beside the files; sent as such, the page loads about 5 MB, not 13.
served=$(grep -o 'phone passed in .* (\([0-9.]*\) MB served)' "$out/phone.txt" | grep -o '[0-9.]* MB' | grep -o '[0-9.]*')
if ! awk -v mb="${served:-99}" 'BEGIN { exit !(mb < 8) }'; then
  echo "error: the phone loaded ${served:-?} MB (the gzip twins of scripts/web bring it under 8 MB)" >&2
  exit 1
fi
node -e '
  const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
  const problems = [];
  const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
  if (!r.loading || !(r.loading.fill > 0 && r.loading.fill < 100)) problems.push("the loading bar showed no progress: " + JSON.stringify(r.loading));
  const f = r.firstFrame || {};
  if (!same(f.canvas, [1170, 2532])) problems.push("the canvas is " + JSON.stringify(f.canvas) + " pixels, not 1170x2532");
  if (!same(f.canvasRect, [0, 0, 390, 844])) problems.push("the canvas covers " + JSON.stringify(f.canvasRect) + ", not the window");
  const t = r.touches[0];
  if (!t) problems.push("no finger touched the page");
  else if (t.before.audio !== "suspended" || t.then.audio !== "running")
    problems.push("sound: " + t.before.audio + " before the first tap, " + t.then.audio + " after (suspended, then running)");
  if (problems.length) { console.log(problems.map((p) => "error: phone: " + p).join("\n")); process.exit(1); }
  console.log("phone: loading bar at " + r.loading.fill + "%, canvas 1170x2532 over the 390x844 window, sound " +
              t.before.audio + " until the first tap and " + t.then.audio + " after it, the finger placed a bomb");
' "$out/phone/phone.json"
for shot in phone/phone phone/phone-loading; do
  size=$(stat -c %s "$out/$shot.png" 2>/dev/null || echo 0)
  if [ "$size" -lt 10000 ]; then
    echo "error: $out/$shot.png is missing or blank ($size bytes)" >&2
    exit 1
  fi
done
echo "browser: 4 runs passed, screenshots in $out"
