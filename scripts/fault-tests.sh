#!/usr/bin/env bash
# Fault tests too long for the unit suite. kill -9 during a burst of writes: prefs_writer writes an
# increasing counter and prints each value once its set has returned; it is killed at a random
# moment, 200 times over one data directory. After each kill the store must pass SQLite's integrity
# check, open without repair, and hold a counter no lower than the last acknowledged value (and at
# most one higher: the set in flight may have landed before its acknowledgement was printed).
#
# Then concurrent writers: four prefs_writer processes add 1 to one shared total 2000 times each,
# all at once on one directory, each addition a read-modify-write of its own; the total on disk
# must be exactly 8000 (no addition lost to another process's write).
#
# Usage: scripts/fault-tests.sh [BUILD_DIR] [CYCLES]   (defaults: build/default, 200)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
cycles=${2:-200}

cmake --build "$build" --target prefs_writer >/dev/null
writer="$build/tests/faults/prefs_writer"

work=$(mktemp -d "${TMPDIR:-/tmp}/blockrun-kill-XXXXXX")
trap 'rm -rf "$work"' EXIT
data="$work/data"
mkdir "$data"

RANDOM=${FAULT_SEED:-$$}
echo "kill -9 during writes: $cycles cycles (seed ${FAULT_SEED:-$$})"
last=0
start=$SECONDS
for ((cycle = 1; cycle <= cycles; ++cycle)); do
    "$writer" write "$data" >"$work/acked" 2>"$work/err" &
    pid=$!
    # Anywhere from the first moments of opening to well into the burst.
    sleep "0.0$(printf '%02d' $((RANDOM % 100)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ -s "$work/err" ]; then
        echo "cycle $cycle: the writer failed before it was killed:" >&2
        cat "$work/err" >&2
        exit 1
    fi
    acked=$(tail -n 1 "$work/acked" | grep -E '^[0-9]+$' || true)
    [ -n "$acked" ] && last=$acked
    if ! report=$("$writer" check "$data"); then
        echo "cycle $cycle: $report" >&2
        exit 1
    fi
    counter=${report#counter }
    if [ "$counter" -lt "$last" ] || [ "$counter" -gt $((last + 1)) ]; then
        echo "cycle $cycle: counter $counter, last acknowledged $last" >&2
        exit 1
    fi
    last=$counter
done
echo "kill -9 during writes: $cycles cycles passed, counter at $last, $((SECONDS - start)) s"

shared="$work/shared"
mkdir "$shared"
writers=4
times=2000
echo "concurrent writers: $writers processes x $times additions"
start=$SECONDS
pids=()
for ((w = 0; w < writers; ++w)); do
    "$writer" add "$shared" "$times" 2>"$work/add-$w.err" &
    pids+=($!)
done
for ((w = 0; w < writers; ++w)); do
    if ! wait "${pids[$w]}"; then
        echo "writer $w failed:" >&2
        cat "$work/add-$w.err" >&2
        exit 1
    fi
done
total=$("$writer" total "$shared")
if [ "$total" != "total $((writers * times))" ]; then
    echo "concurrent writers: $total, expected $((writers * times))" >&2
    exit 1
fi
echo "concurrent writers: $total, none lost, $((SECONDS - start)) s"
