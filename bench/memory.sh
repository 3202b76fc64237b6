#!/usr/bin/env bash
# Memory: ten minutes of game time (or SECONDS) played by the autoplay bot in one process,
# restarting after each game over, with the resident memory sampled every game minute. Checks
# the peak (VmHWM) against 150 MB and the growth after the first minute against 5 %.
# Usage: bench/memory.sh BUILD_DIR [SECONDS]      (BUILD_DIR such as build/default; SEED=N to vary)
set -euo pipefail
build=${1:?usage: bench/memory.sh BUILD_DIR [SECONDS]}
seconds=${2:-600}
seed=${SEED:-1}
bin="$build/src/app/blockrun"
[ -x "$bin" ] || { echo "memory: no program at $bin" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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
