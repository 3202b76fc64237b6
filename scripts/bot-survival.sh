#!/usr/bin/env bash
# How long the autoplay bot survives: runs the headless game on 20 seeds (or the seeds given)
# for 3 minutes of game time each, every run with fresh saved data, and prints a table of the
# first death (game seconds and distance), deaths, revives and the final distance.
# Usage: scripts/bot-survival.sh [BLOCKRUN_BINARY] [SEED...]
set -euo pipefail
bin=${1:-build/default/src/app/blockrun}
shift || true
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=($(seq 1 20))
seconds=${BOT_SECONDS:-180}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%6s %12s %12s %7s %8s %10s %s\n' seed first_death at_distance deaths revives distance end
survived=0
for seed in "${seeds[@]}"; do
  "$bin" --headless --scene main --seconds "$seconds" --seed "$seed" --autoplay \
    --data-dir "$work/data-$seed" --report "$work/report-$seed.json" >/dev/null 2>&1
  line=$(python3 - "$work/report-$seed.json" "$seconds" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
fd = r["first_death_seconds"]
first = "-" if fd is None else "%.1f" % fd
at = "-" if r["first_death_distance"] is None else "%.1f" % r["first_death_distance"]
end = "game over" if r["game_over"] else ("dead" if r["dead"] else "running")
print("%12s %12s %7d %8d %10.1f %s %d" % (first, at, r["deaths"], r["revives"], r["distance"], end,
      1 if fd is None else 0))
PY
)
  survived=$((survived + ${line##* }))
  printf '%6s %s\n' "$seed" "${line% *}"
done
echo "survived ${seconds} s without a death: ${survived} of ${#seeds[@]} seeds"
