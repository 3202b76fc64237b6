#!/usr/bin/env bash
# Replays across builds: sessions recorded by one build (say default) are played again by
# another (say asan) with --replay FILE --headless, which must come to the same state hash at
# every frame, the same distance and coins, and the same report as the recording run.
# Usage: scripts/replay-check.sh RECORD_BUILD VERIFY_BUILD      (build directories)
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: scripts/replay-check.sh RECORD_BUILD VERIFY_BUILD" >&2; exit 2; }
record="$1/src/app/blockrun"
verify="$2/src/app/blockrun"
for b in "$record" "$verify"; do
  [ -x "$b" ] || { echo "replay-check: no program at $b" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# name: the recording run's arguments
declare -A sessions=(
  [bot]="--scene main --autoplay --seconds 60 --seed 5"
  [menu]="--scene menu --seconds 40 --press Play@30 --autoplay --seed 2"
  [restarts]="--scene main --seconds 60 --soak --seed 3"
)
failed=0
for name in "${!sessions[@]}"; do
  dir="$work/$name"
  # shellcheck disable=SC2086
  if ! "$record" --headless ${sessions[$name]} --data-dir "$dir/data" --report "$dir/recorded.json" \
       >"$dir.record.log" 2>&1; then
    echo "replay-check: recording $name failed:" >&2; tail -n 20 "$dir.record.log" >&2; failed=1; continue
  fi
  if ! "$verify" --replay "$dir/data/last-run.replay" --headless --report "$dir/replayed.json" \
       >"$dir.replay.log" 2>&1; then
    echo "replay-check: $name recorded by $1 does not replay the same in $2:" >&2
    grep -E '^blockrun: |ERROR|runtime error' "$dir.replay.log" >&2 || tail -n 20 "$dir.replay.log" >&2
    failed=1; continue
  fi
  python3 - "$dir/recorded.json" "$dir/replayed.json" "$name" <<'PY' || failed=1
import json, sys
a, b = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
for k in ("rss_kb", "peak_rss_kb"):  # the process's memory, not the run's
    a.pop(k, None)
if a != b:
    fields = sorted(k for k in set(a) | set(b) if a.get(k) != b.get(k))
    print("replay-check: %s: the replay's report differs in %s" % (sys.argv[3], ", ".join(fields)), file=sys.stderr)
    sys.exit(1)
print("replay-check: %s: %d frames, distance %.2f, coins %d, the same in both" %
      (sys.argv[3], a["frames"], a["distance"], a["coins_run"]))
PY
done
[ "$failed" -eq 0 ] || exit 1
echo "replay-check: ${#sessions[@]} sessions recorded by $1 replay the same in $2"
