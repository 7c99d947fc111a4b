#!/usr/bin/env bash
# Builds the thread stress test (and the libraries under it) with clang's
# ThreadSanitizer and runs it on as many threads as there are cores. Any
# report fails the step.
# The build is that of preset tsan, in build/tsan.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

build=build/tsan
cmake --preset tsan >/dev/null
cmake --build --preset tsan --target ombrel_reliability_thread_stress

log=$(mktemp "${TMPDIR:-/tmp}/ombrel-tsan.XXXXXX")
trap 'rm -f "$log"' EXIT
run() {
  TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1" \
    "$@" "$build/bin/ombrel_reliability_thread_stress" >"$log" 2>&1
}
rc=0
run || rc=$?
# ThreadSanitizer of clang 14 cannot map its shadow memory under the address
# randomisation of newer kernels; without randomisation it can.
if [ $rc -ne 0 ] && grep -q 'unexpected memory mapping' "$log" && command -v setarch >/dev/null; then
  echo "tsan: retrying without address space randomisation"
  rc=0
  run setarch "$(uname -m)" -R || rc=$?
fi
cat "$log"
if [ $rc -ne 0 ] || grep -q 'WARNING: ThreadSanitizer' "$log"; then
  echo "tsan: FAILED (exit $rc)"
  exit 1
fi
