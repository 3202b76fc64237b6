#!/usr/bin/env bash
# Fuzzes the parsers of outside data with libFuzzer (clang-14, AddressSanitizer and UBSan), built
# straight from the few sources each needs, apart from the main build.
#
# Usage: scripts/fuzz.sh short            each harness for FUZZ_SECONDS (20) seconds, all at once (CI)
#        scripts/fuzz.sh long             each harness for FUZZ_RUNS (10,000,000) executions
#        scripts/fuzz.sh build            build only
# Harnesses: prefs_decode, prefs_text, local_date, input_script, replay_decode (FUZZ_ONLY="a b" picks
# some).
# Seeds live in fuzz/corpus/NAME/; what the fuzzer adds goes to build/fuzz/corpus/NAME/, and a
# crashing input to build/fuzz/crash-NAME-*; logs are build/fuzz/NAME.log
# (and build/fuzz/run-NAME/fuzz-JOB.log for the parallel jobs of the long run).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-short}
out=build/fuzz
cxx=${FUZZ_CXX:-clang++-14}
mkdir -p "$out"

declare -A sources=(
    [prefs_decode]="src/persistence/PrefsCodec.cpp"
    [prefs_text]="src/persistence/PrefsText.cpp src/platform/NumberText.cpp"
    [local_date]="src/platform/LocalDate.cpp src/platform/LocaleSource.cpp"
    [input_script]="src/platform/Input.cpp src/platform/NumberText.cpp"
    [replay_decode]="src/replay/Recording.cpp src/replay/Crc32.cpp"
)
declare -A libs=(
    [prefs_decode]="-lnettle -licuuc"
    [prefs_text]=""
    [local_date]="-licui18n -licuuc"
    [input_script]=""
    [replay_decode]=""
)
# Parallel jobs of the long run (15 in all), each running its share of the executions; ICU-backed
# date parsing is by far the slowest.
declare -A jobs=([prefs_decode]=3 [prefs_text]=1 [local_date]=7 [input_script]=3 [replay_decode]=1)
names=(${FUZZ_ONLY:-prefs_decode prefs_text local_date input_script replay_decode})

flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -ffp-contract=off -Isrc
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -Wall -Wextra -Wshadow -Werror)
builds=()
for name in "${names[@]}"; do
    bin="$out/$name"
    deps=(fuzz/$name.cpp ${sources[$name]})
    stale=$( { find "${deps[@]}" -newer "$bin"; find src -name '*.h' -newer "$bin"; } 2>/dev/null | head -n 1 || true)
    if [ ! -x "$bin" ] || [ -n "$stale" ]; then
        # shellcheck disable=SC2086
        "$cxx" "${flags[@]}" "${deps[@]}" ${libs[$name]} -o "$bin" &
        builds+=($!)
    fi
    mkdir -p "$out/corpus/$name"
done
for pid in "${builds[@]}"; do
    wait "$pid"
done
[ "$mode" = build ] && exit 0

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run() { # name, libFuzzer options...
    local name=$1
    shift
    # Each harness in its own directory: parallel jobs write fuzz-JOB.log into the current one.
    mkdir -p "$out/run-$name"
    rm -f "$out/run-$name"/fuzz-*.log
    (cd "$out/run-$name" && "../$name" -artifact_prefix="../crash-$name-" -print_final_stats=1 "$@" \
        "../corpus/$name" "../../../fuzz/corpus/$name") >"$out/$name.log" 2>&1
}

status=0
case "$mode" in
short)
    pids=()
    for name in "${names[@]}"; do
        run "$name" -max_total_time="${FUZZ_SECONDS:-20}" -timeout=10 &
        pids+=($!)
    done
    for i in "${!names[@]}"; do
        if ! wait "${pids[$i]}"; then
            echo "fuzz ${names[$i]}: FAILED (see $out/${names[$i]}.log)" >&2
            tail -n 40 "$out/${names[$i]}.log" >&2
            status=1
        fi
    done
    ;;
long)
    total=${FUZZ_RUNS:-10000000}
    start=$SECONDS
    pids=()
    for name in "${names[@]}"; do
        n=${jobs[$name]}
        if [ "$n" -eq 1 ]; then
            run "$name" -runs="$total" -timeout=10 &
        else
            run "$name" -runs=$(((total + n - 1) / n)) -jobs="$n" -workers="$n" -timeout=10 &
        fi
        pids+=($!)
    done
    for i in "${!names[@]}"; do
        wait "${pids[$i]}" || { echo "fuzz ${names[$i]}: FAILED (see $out/${names[$i]}.log)" >&2; status=1; }
    done
    echo "fuzz long: $((SECONDS - start)) s"
    ;;
*)
    echo "usage: scripts/fuzz.sh short|long|build" >&2
    exit 2
    ;;
esac

for name in "${names[@]}"; do
    logs=("$out/$name.log")
    if [ "${jobs[$name]}" -gt 1 ] && [ "$mode" = long ]; then logs=("$out/run-$name"/fuzz-*.log); fi
    execs=0
    for log in "${logs[@]}"; do
        n=$(grep -Eo 'stat::number_of_executed_units: [0-9]+' "$log" | tail -n 1 | grep -Eo '[0-9]+$' || echo 0)
        execs=$((execs + n))
    done
    crashes=$(find "$out" -maxdepth 1 -name "crash-$name-*" | wc -l)
    echo "fuzz $name: $execs executions, $crashes crashing inputs"
done
exit $status
