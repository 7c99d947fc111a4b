#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and fuzzes each
# one for a bounded time, both at once, starting from its corpus. Any crash,
# leak, timeout or sanitizer report fails the step; the input that caused it
# is kept in the build folder's fuzz-artifacts/ to be fixed and added to the
# corpus.
#   OMBREL_FUZZ_SECONDS  time per target (default 60)
# The build is that of preset fuzz, in build/fuzz.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

seconds=${OMBREL_FUZZ_SECONDS:-60}
build=build/fuzz

cmake --preset fuzz >/dev/null
# The targets as fuzz/CMakeLists.txt lists them.
mapfile -t targets <"$build/fuzz/targets.txt"
programs=()
for target in "${targets[@]}"; do programs+=("ombrel_${target}_fuzzer"); done
cmake --build --preset fuzz --target "${programs[@]}"

artifacts=$build/fuzz-artifacts
rm -rf "$artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d "${TMPDIR:-/tmp}/ombrel-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

pids=()
for target in "${targets[@]}"; do
  # New inputs go to a scratch folder: the corpus in the tree stays as committed.
  mkdir -p "$work/$target"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/bin/ombrel_${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 -dict="fuzz/$target.dict" \
    -artifact_prefix="$artifacts/$target-" "$work/$target" "fuzz/corpus/$target" \
    >"$work/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  log=$work/$target.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$rc" -ne 0 ] || [ -z "$runs" ] || grep -q -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log"; then
    echo "fuzz: $target FAILED (exit $rc); the end of its log:"
    tail -n 60 "$log"
    find "$artifacts" -type f -printf "fuzz:   kept %p (%s bytes)\n"
    failed=1
  else
    echo "fuzz: $target: $runs executions in ${seconds}s, no crash, leak or sanitizer report"
  fi
done
exit $failed
