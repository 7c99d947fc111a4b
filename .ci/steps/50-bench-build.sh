#!/usr/bin/env bash
# Builds the benchmark suite in a build folder of its own (preset bench, with
# the suite switched on) and runs every row briefly, to show that the suite
# builds and runs. The figures of so short a run mean nothing; the goals are
# judged on a full run (bench/README.md).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

cmake --preset bench -DOMBREL_BUILD_BENCHMARKS=ON
cmake --build --preset bench --target ombrel_bench
build/bench/bin/ombrel_bench --benchmark_min_time=0.01
