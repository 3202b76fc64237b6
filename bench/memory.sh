#!/usr/bin/env bash
# Memory: ten minutes of game time (or SECONDS) played by the autoplay bot in one process,
# restarting after each game over, with the resident memory sampled every game minute. Checks
# the peak (VmHWM) against 150 MB and the growth after the first minute against 5 %.
# Usage: bench/memory.sh BUILD_DIR [SECONDS]      (BUILD_DIR such as build/default; SEED=N to vary)
#
# MEMORY_WINDOW=1 plays in a window under Xvfb instead (X11, GL ES through Mesa's llvmpipe), the
# bot pressing Play at frame 10 and RESTART after each game over, for SECONDS of wall time, and
# reads VmRSS and VmHWM from /proc every MEMORY_EVERY seconds (10); the same two checks. Also:
# MEMORY_SIZE (540x960), MEMORY_THREADS (LP_NUM_THREADS, 2), MEMORY_CPUS (a taskset CPU list
# for the X server and the program), MEMORY_KEEP=FILE keeps the samples ("seconds KiB KiB").
set -euo pipefail
build=${1:?usage: bench/memory.sh BUILD_DIR [SECONDS]}
seconds=${2:-600}
seed=${SEED:-1}
bin="$build/src/app/blockrun"
[ -x "$bin" ] || { echo "memory: no program at $bin" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -n "${MEMORY_WINDOW:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "memory: xvfb-run is missing (apt-get install xvfb)" >&2; exit 1; }
  pin=()
  [ -z "${MEMORY_CPUS:-}" ] || pin=(taskset -c "$MEMORY_CPUS")
  every=${MEMORY_EVERY:-10}
  # The bot takes every revive; a RESTART pressed every 6 s from frame 360 on ends the game-over
  # card when one comes up.
  presses=(--press Play@10)
  for ((f = 360; f <= seconds * 60; f += 360)); do presses+=(--press "isRestart@$f+"); done
  "${pin[@]}" xvfb-run -a -s "-screen 0 1080x1920x24" env LP_NUM_THREADS="${MEMORY_THREADS:-2}" \
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$(realpath "$bin")" --size "${MEMORY_SIZE:-540x960}" \
    --autoplay "${presses[@]}" --seconds "$seconds" --data-dir "$work/data" >"$work/log" 2>&1 &
  runner=$!
  # The program itself, found by its data directory: xvfb-run starts it as a child of its own.
  pid=
  for _ in $(seq 100); do
    for p in $(pgrep -f -- "--data-dir $work/data" || true); do
      if [ "$(readlink "/proc/$p/exe" 2>/dev/null)" = "$(realpath "$bin")" ]; then pid=$p; break; fi
    done
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { kill "$runner" 2>/dev/null; wait "$runner" || true; echo "memory: the window did not start:" >&2; tail -n 20 "$work/log" >&2; exit 1; }
  start=$(date +%s)
  : >"$work/samples"
  while kill -0 "$pid" 2>/dev/null; do
    sleep "$every"
    line=$(awk '/^VmRSS:/ {r = $2} /^VmHWM:/ {h = $2} END {if (r) print r, h}' "/proc/$pid/status" 2>/dev/null) || break
    [ -n "$line" ] && echo "$(($(date +%s) - start)) $line" >>"$work/samples"
  done
  wait "$runner" || { echo "memory: the window run failed:" >&2; tail -n 20 "$work/log" >&2; exit 1; }
  [ -z "${MEMORY_KEEP:-}" ] || cp "$work/samples" "$MEMORY_KEEP"
  python3 - "$work/samples" "$every" <<'PY'
import sys
rows = [tuple(int(v) for v in l.split()) for l in open(sys.argv[1]) if l.strip()]
if not rows or rows[-1][0] < 120:
    sys.exit("memory: %d samples over %d s; the window needs two minutes at least" %
             (len(rows), rows[-1][0] if rows else 0))
base = next(r for r in rows if r[0] >= 60)  # the first sample from the first minute on
later = [r for r in rows if r[0] > base[0]]
peak = max(r[2] for r in rows)
growth = (max(r[1] for r in later) - base[1]) / base[1]
marks = [r for r in rows if r[0] % 60 < int(sys.argv[2] if len(sys.argv) > 2 else 10)]
print("memory: window, resident KiB by minute: %s" % " ".join("%d:%d" % (r[0] // 60, r[1]) for r in marks))
print("memory: peak %d KiB (%.1f MB, limit 150 MB), at 1 min %d KiB, at the end %d KiB, "
      "growth after the first minute %+.2f %% (limit 5 %%)" %
      (peak, peak / 1024, base[1], rows[-1][1], growth * 100))
ok = True
if peak > 150 * 1024:
    print("memory: FAILED: the peak is over 150 MB", file=sys.stderr); ok = False
if growth > 0.05:
    print("memory: FAILED: resident memory grew more than 5 % after the first minute", file=sys.stderr); ok = False
sys.exit(0 if ok else 1)
PY
  exit
fi

if ! "$bin" --headless --scene main --seconds "$seconds" --seed "$seed" --autoplay --soak \
     --data-dir "$work/data" --report "$work/report.json" >"$work/log" 2>&1; then
  echo "memory: the run failed:" >&2
  tail -n 20 "$work/log" >&2
  exit 1
fi
python3 - "$work/report.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
rss, peak = r.get("rss_kb", []), r.get("peak_rss_kb")
if len(rss) < 2 or peak is None:
    sys.exit("memory: the report has %d samples and %s peak; the run needs two minutes at least" %
             (len(rss), "a" if peak is not None else "no"))
limit_kb = 150 * 1024
base = rss[0]
growth = (max(rss[1:]) - base) / base
print("memory: %d restarts; resident KiB by minute: %s" % (r["restarts"], " ".join(str(k) for k in rss)))
print("memory: peak %d KiB (%.1f MB, limit 150 MB), growth after the first minute %+.2f %% (limit 5 %%)" %
      (peak, peak / 1024, growth * 100))
ok = True
if peak > limit_kb:
    print("memory: FAILED: the peak is over 150 MB", file=sys.stderr); ok = False
if growth > 0.05:
    print("memory: FAILED: resident memory grew more than 5 % after the first minute", file=sys.stderr); ok = False
sys.exit(0 if ok else 1)
PY
