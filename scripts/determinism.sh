#!/usr/bin/env bash
# Determinism: the same seed and input give the same report, state hashes included (one every
# 60 frames), across two runs of one build and across two builds (say default and asan).
# Plays seeds 1..5 for 120 s each with the autoplay bot, twice per build, on fresh saved data.
# Usage: scripts/determinism.sh BUILD_A BUILD_B      (build directories; JOBS=N runs at once)
# DET_RUNNER_A / DET_RUNNER_B: an optional command that runs BUILD_A's / BUILD_B's program, as
# "timeout -s KILL 600 qemu-aarch64-static" for a cross-built one (split on spaces).
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: scripts/determinism.sh BUILD_A BUILD_B" >&2; exit 2; }
builds=("$1" "$2")
read -r -a runner_0 <<<"${DET_RUNNER_A:-}"
read -r -a runner_1 <<<"${DET_RUNNER_B:-}"
seconds=${DET_SECONDS:-120}
seeds=(1 2 3 4 5)
jobs=${JOBS:-5}
for b in "${builds[@]}"; do
  [ -x "$b/src/app/blockrun" ] || { echo "determinism: no program at $b/src/app/blockrun" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One run: build index, seed, pass.
play() {
  local b=$1 seed=$2 pass=$3 name="$work/b$1-s$2-p$3"
  local -n runner="runner_$b"
  if ! "${runner[@]}" "${builds[$b]}/src/app/blockrun" --headless --scene main --seconds "$seconds" --seed "$seed" --autoplay \
       --data-dir "$name.data" --report "$name.json" >"$name.log" 2>&1; then
    echo "determinism: ${builds[$b]} seed $seed run $pass failed:" >&2
    tail -n 20 "$name.log" >&2
    return 1
  fi
}
runs=()
for b in 0 1; do for seed in "${seeds[@]}"; do for pass in 1 2; do runs+=("$b $seed $pass"); done; done; done
pids=()
failed=0
for run in "${runs[@]}"; do
  play $run &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ "$failed" -eq 0 ] || exit 1

# Compares two reports; on a difference names the fields and the first frame whose hash differs.
compare() {
  python3 - "$1" "$2" "$3" <<'PY'
import json, sys
a, b = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
if a == b:
    sys.exit(0)
what = sys.argv[3]
fields = sorted(k for k in set(a) | set(b) if a.get(k) != b.get(k) and k != "state_hashes")
ha, hb = a.get("state_hashes", []), b.get("state_hashes", [])
first = next((i for i, (x, y) in enumerate(zip(ha, hb)) if x != y), None)
where = "state hashes equal" if first is None else "state first differs at frame %d" % ((first + 1) * 60)
print("determinism: %s differ: %s; %s" % (what, ", ".join(fields) or "no report field", where), file=sys.stderr)
sys.exit(1)
PY
}
for seed in "${seeds[@]}"; do
  for b in 0 1; do
    compare "$work/b$b-s$seed-p1.json" "$work/b$b-s$seed-p2.json" "two runs of ${builds[$b]}, seed $seed" || failed=1
  done
  compare "$work/b0-s$seed-p1.json" "$work/b1-s$seed-p1.json" "${builds[0]} and ${builds[1]}, seed $seed" || failed=1
done
[ "$failed" -eq 0 ] || exit 1
python3 - "$work" "${seeds[@]}" <<'PY'
import json, sys
work, seeds = sys.argv[1], sys.argv[2:]
for s in seeds:
    r = json.load(open("%s/b0-s%s-p1.json" % (work, s)))
    print("seed %s: %d hashes equal, last %s, distance %.2f, deaths %d" %
          (s, len(r["state_hashes"]), r["state_hashes"][-1], r["distance"], r["deaths"]))
PY
echo "determinism: ${#seeds[@]} seeds x ${seconds} s the same in two runs of each build and across ${builds[0]} and ${builds[1]}"
