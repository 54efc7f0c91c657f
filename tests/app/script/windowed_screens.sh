#!/usr/bin/env bash
# Plays the screens in a real window under Xvfb and checks that each screenshot was written.
# Exits 77 (skipped) on a machine without xvfb-run.
#   windowed_screens.sh GAME SCRIPT OUT_DIR [SCRIPT_WITHOUT_ADS]
# The optional second script plays on a copy of the shipped content whose configuration has ads
# off and whose shop items are all won by video, so that no random item remains and the day's gift
# is its coins (the other content is linked, not copied), in a data folder of its own.
set -euo pipefail
game=$1 script=$2 out=$3 withoutAds=${4:-}
source_content=$(cd "$(dirname "$0")/../../../content" && pwd)
command -v xvfb-run >/dev/null || { echo "xvfb-run not found: skipped"; exit 77; }
rm -rf "$out"
mkdir -p "$out"
cd "$out"
# Under the sanitizers the GL driver and D-Bus libraries of the window keep allocations past the
# exit that are not the game's: leak checking is off for this one windowed process.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  xvfb-run -a -s "-screen 0 1080x1920x24" "$game" --script "$script" --data-dir "$out/data" 2>&1 | grep -E "^(line|  |script:)"
shots="gift menu settings hud gear_column level_end win_panel win_gauge win_offer win_collect menu_again menu_upgraded"
shots="$shots lose_popup"
shots="$shots shop_skins shop_video_unlock shop_accessories"
if [ -n "$withoutAds" ]; then
  content="$out/content-without-ads"
  mkdir -p "$content/config"
  for entry in "$source_content"/*; do
    [ "$(basename "$entry")" = config ] || ln -s "$entry" "$content/$(basename "$entry")"
  done
  for config in "$source_content"/config/*; do
    sed -e 's/"enableAds": true/"enableAds": false/' -e 's/"claimType": "Shop"/"claimType": "RV"/' "$config" \
      > "$content/config/$(basename "$config")"
  done
  TUMBLEDOWN_CONTENT_DIR="$content" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    xvfb-run -a -s "-screen 0 1080x1920x24" "$game" --script "$withoutAds" --data-dir "$out/data-without-ads" 2>&1 |
    grep -E "^(line|  |script:)"
  shots="$shots upgrade_row"
fi
count=0
for shot in $shots; do
  size=$(stat -c %s "$out/$shot.png" 2>/dev/null || echo 0)
  if [ "$size" -lt 10000 ]; then
    echo "error: $out/$shot.png is missing or empty ($size bytes)" >&2
    exit 1
  fi
  count=$((count + 1))
done
echo "windowed screens: $count screenshots in $out"
