#!/usr/bin/env bash
# Start-up of the game in a real window under Xvfb: milliseconds from process start to the
# first presented menu frame, and from the Play press (at frame 30) to the first presented
# frame of the run scene, over 5 runs (each with fresh saved data) per llvmpipe thread
# setting; prints every run and the median and spread (min to max).
# Usage: bench/startup.sh [BLOCKRUN_BINARY]
# Environment: STARTUP_RUNS (5), STARTUP_SIZE (540x960), STARTUP_THREADS ("default 2"),
# STARTUP_CPUS (a taskset CPU list, e.g. 12-14, that the X server and the program are kept on,
# for figures on a shared machine; unset: any CPU).
set -euo pipefail
bin=$(realpath "${1:-build/default/src/app/blockrun}")
runs=${STARTUP_RUNS:-5}
size=${STARTUP_SIZE:-540x960}
threads=${STARTUP_THREADS:-default 2}
command -v xvfb-run >/dev/null || { echo "startup: xvfb-run is missing (apt-get install xvfb)" >&2; exit 1; }
pin=()
if [ -n "${STARTUP_CPUS:-}" ]; then
  command -v taskset >/dev/null || { echo "startup: taskset is missing (apt-get install util-linux)" >&2; exit 1; }
  pin=(taskset -c "$STARTUP_CPUS")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for t in $threads; do
  env_threads=()
  [ "$t" = default ] || env_threads=(LP_NUM_THREADS="$t")
  for i in $(seq 1 "$runs"); do
    # One X server for all runs would let the later ones skip its start; the program's own
    # start is what is timed, from its first instruction in main, so a server per run is fine.
    "${pin[@]}" xvfb-run -a -s "-screen 0 1080x1920x24" env "${env_threads[@]}" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
      "$bin" --size "$size" --press Play@30 --frames 240 \
      --data-dir "$work/data-$t-$i" --timing "$work/timing-$t-$i.json" >"$work/log-$t-$i.txt" 2>&1 || {
      echo "startup: run $i with LP_NUM_THREADS=$t failed:" >&2
      cat "$work/log-$t-$i.txt" >&2
      exit 1
    }
  done
  python3 - "$t" "$size" "$work"/timing-"$t"-*.json <<'PY'
import json, statistics, sys
threads, size, files = sys.argv[1], sys.argv[2], sys.argv[3:]
runs = [json.load(open(f)) for f in files]
print("LP_NUM_THREADS=%s, %s, %d runs" % (threads, size, len(runs)))
for key, label in (("start_to_menu_ms", "start to first menu frame"), ("play_to_run_ms", "Play to first run frame")):
    values = [r[key] for r in runs]
    if any(v is None for v in values):
        sys.exit("startup: a run did not reach: " + label)
    print("  %-26s median %8.1f ms, spread %8.1f to %8.1f ms   (runs: %s)" % (
        label, statistics.median(values), min(values), max(values), " ".join("%.1f" % v for v in values)))
PY
done
