#!/usr/bin/env bash
# Frame rate of the game in a real window: runs the program under Xvfb (X11, GL ES through
# Mesa) with the autoplay bot, Play pressed at frame 10, for 60 s, once per llvmpipe thread
# setting, and prints the frame-time median, 99th percentile and maximum and the frames per
# second of the frames after the first second (from the program's --timing file), for the whole
# run and for each scene drawn after that second.
# Usage: bench/window-fps.sh [BLOCKRUN_BINARY]
# Environment: FPS_SECONDS (60), FPS_SIZE (540x960), FPS_THREADS ("default 2": LP_NUM_THREADS
# values, "default" leaves it unset), FPS_PLAY (10: the frame Play is pressed at; "none" stays on
# the menu), FPS_PRESSES (more --press values, spaces between, e.g. "isPause@600+ isRestart@610+"
# to time restarts), FPS_CPUS (a taskset CPU list the X server and the program are kept on),
# FPS_KEEP=DIR keeps the timing files there.
set -euo pipefail
bin=$(realpath "${1:-build/default/src/app/blockrun}")
seconds=${FPS_SECONDS:-60}
size=${FPS_SIZE:-540x960}
threads=${FPS_THREADS:-default 2}
play=${FPS_PLAY:-10}
play_args=(--autoplay --press "Play@$play")
[ "$play" = none ] && play_args=()
for p in ${FPS_PRESSES:-}; do play_args+=(--press "$p"); done
pin=()
if [ -n "${FPS_CPUS:-}" ]; then
  command -v taskset >/dev/null || { echo "window-fps: taskset is missing (apt-get install util-linux)" >&2; exit 1; }
  pin=(taskset -c "$FPS_CPUS")
fi
command -v xvfb-run >/dev/null || { echo "window-fps: xvfb-run is missing (apt-get install xvfb)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-16s %-9s %-6s %7s %9s %9s %9s %8s\n' LP_NUM_THREADS size scene frames median_ms p99_ms max_ms fps
for t in $threads; do
  env_threads=()
  [ "$t" = default ] || env_threads=(LP_NUM_THREADS="$t")
  # The screen is larger than the window so that the window is never clipped.
  "${pin[@]}" xvfb-run -a -s "-screen 0 1080x1920x24" env "${env_threads[@]}" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    "$bin" --size "$size" "${play_args[@]}" --seconds "$seconds" \
    --data-dir "$work/data-$t" --timing "$work/timing-$t.json" >"$work/log-$t.txt" 2>&1 || {
    echo "window-fps: the run with LP_NUM_THREADS=$t failed:" >&2
    cat "$work/log-$t.txt" >&2
    exit 1
  }
  python3 - "$work/timing-$t.json" "$t" "$size" <<'PY'
import json, sys
t = json.load(open(sys.argv[1]))
if not t["frames"]["count"]:
    sys.exit("window-fps: no frames after the first second")
for scene, f in [("all", t["frames"])] + sorted(t.get("scene_frames", {}).items()):
    if f["count"]:
        print("%-16s %-9s %-6s %7d %9.2f %9.2f %9.2f %8.1f" % (sys.argv[2], sys.argv[3], scene, f["count"],
              f["median_ms"], f["p99_ms"], f["max_ms"], f["fps"]))
PY
  [ -z "${FPS_KEEP:-}" ] || { mkdir -p "$FPS_KEEP"; cp "$work/timing-$t.json" "$FPS_KEEP/"; }
done
