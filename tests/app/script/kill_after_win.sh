#!/usr/bin/env bash
# A won level survives a kill: the game wins level 1 and is killed with SIGKILL while it shows
# the end of the level; the save and its backup must be valid, hold the win, and the next start
# must go on with level 2.
#   kill_after_win.sh GAME SCRIPTS_DIR DATA_DIR
set -euo pipefail
game=$1 scripts=$2 data=$3
rm -rf "$data"
mkdir -p "$data"
log="$data/run.log"
"$game" --script "$scripts/win_then_hold.td" --headless --data-dir "$data" >"$log" 2>&1 &
pid=$!
for _ in $(seq 1 600); do
  grep -q "^line 10: wait 3600" "$log" && break
  if ! kill -0 "$pid" 2>/dev/null; then
    cat "$log"
    echo "error: the game ended before the level was won" >&2
    exit 1
  fi
  sleep 0.1
done
grep -q "^line 10: wait 3600" "$log" || { cat "$log"; echo "error: the level was not won in 60 s" >&2; kill -9 "$pid"; exit 1; }
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
if grep -q "^script: " "$log"; then
  echo "error: the script ended before the kill; nothing was proved" >&2
  exit 1
fi

"$game" save check "$data/product.sav"
done_count=$("$game" save dump "$data/product.sav" | grep -o '"totalLevelDoneCount": *[0-9]*' | grep -o '[0-9]*$')
if [ "$done_count" != "1" ]; then
  echo "error: the save holds totalLevelDoneCount $done_count after the kill, expected 1" >&2
  exit 1
fi
if [ -e "$data/product.bak" ]; then "$game" save check "$data/product.bak"; fi

"$game" --script "$scripts/second_level_next.td" --headless --data-dir "$data" 2>&1 | tail -n 3
echo "kill test: the win survived SIGKILL"
