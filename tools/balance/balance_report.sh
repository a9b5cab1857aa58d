#!/usr/bin/env bash
# The balance report of the shipped maps at one skill:
#   tools/balance/balance_report.sh [BUILD_DIR] [SEEDS] [SKILL] [OUT]
# Every map is played from a fresh saved game that starts on it, once per seed, until it is won
# or skipped (a player tries up to eight times before taking the skip); and once per seed the
# game is played from the first level without ever taking a video, for the economy. The plays
# run side by side, JOBS at a time (default 6); then the report writes OUT/report.md, the
# figures OUT/curve.json that the content check holds the curve on (copy it to
# tools/balance/curve-SKILL.json to commit it) and a strip of each map with its deaths in
# OUT/strips.
set -euo pipefail

build=${1:-build/default}
seeds=${2:-40}
skill=${3:-new}
out=${4:-balance-$skill}
jobs=${JOBS:-6}
here=$(cd "$(dirname "$0")/../.." && pwd)
content=$here/content
tool=$build/tools/balance/orvane-balance
maps=$(find "$content/Maps" -name 'Map*.json' | wc -l)

rm -rf "$out/plays"
mkdir -p "$out/plays/curve" "$out/plays/economy"
{
  for ((map = 0; map < maps; ++map)); do
    for ((seed = 1; seed <= seeds; ++seed)); do
      echo "curve/$map-$seed --seed $seed --level $((map + 1)) --one-level --attempts 8 --losses-before-skip 8"
    done
  done
  for ((seed = 1; seed <= seeds; ++seed)); do
    echo "economy/$seed --seed $seed --level 1 --attempts 40 --losses-before-skip 4 --no-videos"
  done
} | xargs -P "$jobs" -L 1 sh -c 'name=$1; shift; "$0" play --content "'"$content"'" --skill "'"$skill"'" "$@" >"'"$out"'/plays/$name.txt"' "$tool"

"$tool" report --content "$content" --skill "$skill" --curve "$out/plays/curve" --economy "$out/plays/economy" --out "$out"
