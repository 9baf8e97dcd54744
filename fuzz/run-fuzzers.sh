#!/bin/bash
# Builds the fuzz preset and runs each fuzzer for SECONDS on a copy of its starting corpus, as many
# at a time as there are cores; fails when any fuzzer finds a crash, a leak or a broken check.
#   fuzz/run-fuzzers.sh SECONDS [TARGET...]
# PUX_FUZZ_BUILD_DIR names another build folder than the preset's.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/library.sh

seconds=${1:?usage: fuzz/run-fuzzers.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_tail fuzz_quoting fuzz_namefix fuzz_composer)

# Absolute paths throughout: the name fuzzers change into a temporary tree before they read
# their options.
build=$(realpath -m "${PUX_FUZZ_BUILD_DIR:-build/fuzz}")
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null

# The longest input each target reads; longer ones would only be cut.
declare -A max_len=([fuzz_tail]=4000 [fuzz_quoting]=600 [fuzz_namefix]=255 [fuzz_composer]=4007)
declare -A dict=([fuzz_namefix]=$PWD/fuzz/names.dict [fuzz_composer]=$PWD/fuzz/names.dict
              [fuzz_quoting]=$PWD/fuzz/switches.dict)

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-qt.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_dir="$build/fuzz-runs"
rm -rf "$run_dir"
mkdir -p "$run_dir"

run_one() {
    local target=$1 out="$run_dir/$1"
    mkdir -p "$out/corpus" "$out/artifacts"
    cp fuzz/corpus/"$target"/* "$out/corpus/"
    local options=(-max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=30
                   -print_final_stats=1 -artifact_prefix="$out/artifacts/")
    [ -z "${dict[$target]:-}" ] || options+=(-dict="${dict[$target]}")
    # The outer limit only catches a fuzzer that stops making progress altogether.
    timeout $((seconds + 300)) "$build/fuzz/$target" "${options[@]}" "$out/corpus" >"$out/log" 2>&1
}

running=0
declare -A pid_of
for target in "${targets[@]}"; do
    if [ "$running" -ge "$(nproc)" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    run_one "$target" &
    pid_of[$target]=$!
    running=$((running + 1))
done
for target in "${targets[@]}"; do
    if wait "${pid_of[$target]}"; then
        echo "$target: $(grep -E '^#[0-9]+.*DONE' "$run_dir/$target/log" | tail -1)"
    else
        count_failure "$target failed; log $run_dir/$target/log, inputs in $run_dir/$target/artifacts/"
        grep -E 'ERROR|SUMMARY|failed' "$run_dir/$target/log" | head -5 || true
    fi
done
end_with_failures
