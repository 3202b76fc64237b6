#!/usr/bin/env bash
# Soak: an hour of game time (or SECONDS) played by the autoplay bot in one process, restarting
# after every game over, under a sanitizer build with leak checking. Fails on a non-zero exit,
# on any sanitizer report or error line in the log, or when the whole time was not played.
# Usage: scripts/soak.sh BUILD_DIR [SECONDS]      (BUILD_DIR such as build/asan; SEED=N to vary)
set -euo pipefail
build=${1:?usage: scripts/soak.sh BUILD_DIR [SECONDS]}
seconds=${2:-3600}
seed=${SEED:-1}
bin="$build/src/app/blockrun"
[ -x "$bin" ] || { echo "soak: no program at $bin" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="${SOAK_LOG:-$work/soak.log}"

start=$(date +%s)
status=0
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  "$bin" --headless --scene main --seconds "$seconds" --seed "$seed" --autoplay --soak \
    --data-dir "$work/data" --report "$work/report.json" >"$log" 2>&1 || status=$?
elapsed=$(( $(date +%s) - start ))

fail() {
  echo "soak: FAILED: $1" >&2
  grep -n -m 40 -E 'ERROR: |runtime error|Sanitizer|SUMMARY: |^error: |blockrun: ' "$log" >&2 || tail -n 20 "$log" >&2
  exit 1
}
[ "$status" -eq 0 ] || fail "the program exited with status $status"
if grep -q -E 'ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error|SUMMARY: [A-Za-z]+Sanitizer' "$log"; then
  fail "a sanitizer report"
fi
if grep -q -E '^error: |^blockrun: ' "$log"; then fail "an error line in the log"; fi

python3 - "$work/report.json" "$seconds" "$elapsed" <<'PY' || exit 1
import json, math, sys
r = json.load(open(sys.argv[1]))
seconds, elapsed = float(sys.argv[2]), int(sys.argv[3])
want = math.ceil(seconds * r["fps"] - 1e-9)
if r["frames"] != want or abs(r["seconds"] - seconds) > 0.01:
    print("soak: FAILED: played %d frames, %.2f s of %d frames, %.0f s" % (r["frames"], r["seconds"], want, seconds),
          file=sys.stderr)
    sys.exit(1)
rss = r.get("rss_kb") or [0]
print("soak: %.0f s of game time in %d s: %d restarts, %d deaths, %d revives, distance of the last run %.1f, "
      "resident %d..%d KiB, peak %d KiB" % (seconds, elapsed, r["restarts"], r["deaths"], r["revives"], r["distance"],
      min(rss), max(rss), r.get("peak_rss_kb") or 0))
PY
