#!/usr/bin/env bash
# `tumbledown analytics report` after an autoplay of every shipped level, from a fresh data
# folder: every level appears started once, and won in the report exactly when the autoplay says
# it won it; the totals agree.
#   report_after_autoplay.sh GAME DATA_DIR
set -euo pipefail
game=$1 data=$2
rm -rf "$data"
mkdir -p "$data"
levels=$(ls "$(dirname "$0")/../../../content/levels"/level_*.json | wc -l)
# The autoplay exits 1 when a level is not won; the report must say the same.
"$game" --headless --autoplay "$levels" --data-dir "$data" >"$data/autoplay.txt" 2>&1 || true
cat "$data/autoplay.txt"
"$game" analytics report --data-dir "$data" >"$data/report.txt"
cat "$data/report.txt"

fail=0
played=$(grep -cE '^level_[0-9]+: ' "$data/autoplay.txt" || true)
if [ "$played" -ne "$levels" ]; then
  echo "error: the autoplay played $played of $levels levels" >&2
  fail=1
fi
won_total=0
for i in $(seq -w 1 "$levels"); do
  name="level_$i"
  line=$(grep -E "^$name +" "$data/report.txt" || true)
  if [ -z "$line" ]; then
    echo "error: $name is missing from the report" >&2
    fail=1
    continue
  fi
  read -r _ attempts wins _ <<<"$line"
  expected_wins=0
  grep -qE "^$name: .*, won, " "$data/autoplay.txt" && expected_wins=1
  won_total=$((won_total + expected_wins))
  if [ "$attempts" != 1 ] || [ "$wins" != "$expected_wins" ]; then
    echo "error: $name: the report says $attempts started and $wins won, the autoplay 1 and $expected_wins" >&2
    fail=1
  fi
done
read -r _ _ attempts wins _ <<<"$(grep -E '^all levels ' "$data/report.txt")"
if [ "$attempts" != "$levels" ] || [ "$wins" != "$won_total" ]; then
  echo "error: totals: $attempts started and $wins won, expected $levels and $won_total" >&2
  fail=1
fi
grep -qE "^autoplay: $won_total/$levels levels won" "$data/autoplay.txt" || { echo "error: autoplay summary" >&2; fail=1; }
[ "$fail" = 0 ] && echo "report agrees with the autoplay: $levels levels started, $won_total won"
exit "$fail"
