#!/usr/bin/env bash
# Runs the test programs of the g++ build (preset ci, made by an earlier step
# of .ci/run; made here when missing) under valgrind memcheck: every GoogleTest
# program whole, the corpus replays and a short thread stress. Any memory
# error or any definite or indirect leak fails the step, but for the one of
# gettext's PO reader that tools/tests/valgrind.supp names.
#   OMBREL_MEMCHECK_BUILD  another build folder, configured like preset ci
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

build=${OMBREL_MEMCHECK_BUILD:-build/ci}
if [ ! -f "$build/CMakeCache.txt" ]; then
  if [ "$build" = build/ci ]; then
    cmake --preset ci >/dev/null
  else
    cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DOMBREL_WERROR=ON >/dev/null
  fi
fi
cmake --build "$build"

logs=$(mktemp -d "${TMPDIR:-/tmp}/ombrel-memcheck.XXXXXX")
trap 'rm -rf "$logs"' EXIT
# The programs run from a folder of their own, as ctest runs them from the
# build's: the sources' root would hand the tool's commands its po/ folder.
root=$PWD
build=$(cd "$build" && pwd)
mkdir "$logs/run"

# Every program that ctest runs GoogleTest cases of, once each.
mapfile -t programs < <(ctest --test-dir "$build" -N -V |
  sed -n 's/^.*Test command: \([^ ]*\) .*--gtest_filter.*$/\1/p' | sort -u)
commands=()
for program in "${programs[@]}"; do commands+=("$program"); done
# The corpus replay of each fuzz target that fuzz/CMakeLists.txt lists.
mapfile -t fuzz_targets <"$build/fuzz/targets.txt"
for target in "${fuzz_targets[@]}"; do
  commands+=("$build/bin/ombrel_${target}_replay $root/fuzz/corpus/$target")
done
commands+=("$build/bin/ombrel_reliability_thread_stress 40 4")
if [ ${#programs[@]} -eq 0 ]; then
  echo "memcheck: no test program found in $build"
  exit 1
fi

check() {
  local command=$1 log
  log=$logs/$(basename "${command%% *}").log
  # shellcheck disable=SC2086  # the command holds its arguments
  # Fair scheduling: valgrind runs one thread at a time, and by default hands
  # its lock back to the thread that just let it go, so the thread stress's
  # editor could wait for minutes behind readers that never block.
  if valgrind --tool=memcheck --fair-sched=yes --error-exitcode=99 --leak-check=full \
      --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
      --soname-synonyms=somalloc=nouserintercepts --num-callers=30 --quiet \
      --suppressions="$root/tools/tests/valgrind.supp" $command >"$log" 2>&1; then
    echo "memcheck: clean: $command"
  else
    echo "memcheck: FAILED: $command"
    tail -n 80 "$log"
    return 1
  fi
}
export -f check
export logs root

# shellcheck disable=SC2016  # $1 is for the inner shell
printf "%s\n" "${commands[@]}" |
  (cd "$logs/run" && xargs -P "$(nproc)" -I{} bash -c 'check "$1"' _ {})
