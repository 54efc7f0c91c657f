#!/usr/bin/env bash
# Plays the screens in a real window under Xvfb and checks that each screenshot was written.
# Exits 77 (skipped) on a machine without xvfb-run.
#   windowed_screens.sh GAME SCRIPT OUT_DIR
set -euo pipefail
game=$1 script=$2 out=$3
command -v xvfb-run >/dev/null || { echo "xvfb-run not found: skipped"; exit 77; }
rm -rf "$out"
mkdir -p "$out"
cd "$out"
# Under the sanitizers the GL driver and D-Bus libraries of the window keep allocations past the
# exit that are not the game's: leak checking is off for this one windowed process.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  xvfb-run -a -s "-screen 0 1080x1920x24" "$game" --script "$script" --data-dir "$out/data" 2>&1 | grep -E "^(line|  |script:)"
shots=(gift menu hud level_end win_panel win_gauge win_offer win_collect menu_again menu_upgraded lose_popup shop_skins shop_accessories)
for shot in "${shots[@]}"; do
  size=$(stat -c %s "$out/$shot.png" 2>/dev/null || echo 0)
  if [ "$size" -lt 10000 ]; then
    echo "error: $out/$shot.png is missing or empty ($size bytes)" >&2
    exit 1
  fi
done
echo "windowed screens: ${#shots[@]} screenshots in $out"
