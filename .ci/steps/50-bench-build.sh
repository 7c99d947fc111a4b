#!/usr/bin/env bash
# Builds the benchmarks in a build folder of their own (preset bench) and
# runs every row of both programs briefly, to show that they build and run.
# The figures of so short a run mean nothing; the goals are judged on a full
# run (bench/README.md).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

cmake --preset bench
cmake --build --preset bench --target ombrel_bench ombrel_catalog_size_bench
build/bench/bin/ombrel_bench --benchmark_min_time=0.01
build/bench/bin/ombrel_catalog_size_bench --benchmark_min_time=0.01
