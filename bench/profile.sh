#!/usr/bin/env bash
# Instructions per call of one benchmark row, and where they go, from
# valgrind's callgrind (deterministic: the same build gives the same counts).
#
#   bench/profile.sh ROW FUNCTION [BENCH_PROGRAM]
#
# ROW is the row's name (lookup/use_catalog_present), FUNCTION the function of
# ombrel_bench.cpp that runs it (UseCatalogPresent; a template row matches
# with its name alone, DiagnosisGapInfo). The row runs exactly 20,000 times
# (ombrel_bench --iterations), and only what runs inside FUNCTION is counted,
# so the figures are the row's loop and nothing of the harness.
# Prints the instructions per call of the row, then each function's own
# instructions per call, most first. The raw profile stays in
# build/prof/ROW.callgrind for callgrind_annotate or kcachegrind.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

row=${1:?usage: bench/profile.sh ROW FUNCTION [BENCH_PROGRAM]}
function=${2:?usage: bench/profile.sh ROW FUNCTION [BENCH_PROGRAM]}
program=${3:-build/bench/bin/ombrel_bench}
[ -x "$program" ] || { echo "profile.sh: $program is missing; build the bench preset first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "profile.sh: valgrind is not installed" >&2; exit 1; }

mkdir -p build/prof
out=build/prof/$(echo "$row" | tr '/' '_').callgrind
calls=20000  # every row runs exactly this often; its setup is spread over them
valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="*::${function}*" \
  "$program" --benchmark_filter="^${row}(/iterations:[0-9]+)?\$" --iterations=$calls >/dev/null 2>&1

callgrind_annotate "$out" 2>/dev/null | awk -v calls="$calls" -v row="$row" '
  /PROGRAM TOTALS/ { total = $1; gsub(",", "", total)
    printf "%s: %.0f instructions per call\n", row, total / calls }
  /^ *[0-9,]+ \( *[0-9.]+%\)  [^ ]/ && !/PROGRAM TOTALS/ {
    n = $1; gsub(",", "", n); if (n / calls < 0.5) next
    name = $0; sub(/^ *[0-9,]+ \( *[0-9.]+%\)  /, "", name); sub(/ \[.*$/, "", name)
    sub(/^[^:]*:/, "", name)
    printf "%8.1f  %s\n", n / calls, substr(name, 1, 110) }'
