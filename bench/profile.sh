#!/usr/bin/env bash
# Instructions per call of one benchmark row, and where they go, from
# valgrind's callgrind (deterministic: the same build gives the same counts).
#
#   bench/profile.sh ROW FUNCTION [BENCH_PROGRAM]
#
# ROW is the row's name (lookup/use_catalog_present), FUNCTION the function of
# ombrel_bench.cpp that runs it (UseCatalogPresent; a template row matches
# with its name alone, DiagnosisGapInfo). Only what runs inside FUNCTION is
# counted, so the figures are the row's loop and nothing of the harness.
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
valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="*::${function}*" \
  "$program" --benchmark_filter="^${row}\$" --benchmark_min_time=0.05 >/dev/null 2>&1

# The row's function is called once per batch of iterations; what it calls
# directly is called once per iteration, the most frequent such callee
# telling the number of iterations.
calls=$(callgrind_annotate --tree=caller "$out" 2>/dev/null |
  awk -v f="::${function}" 'index($0, "< ") && index($0, f) && match($0, /\(([0-9,]+)x\)/) {
      n = substr($0, RSTART + 1, RLENGTH - 3); gsub(",", "", n); if (n + 0 > max) max = n + 0 }
    END { print max + 0 }')
[ "$calls" -gt 0 ] || { echo "profile.sh: no call of $function under $row" >&2; exit 1; }

callgrind_annotate "$out" 2>/dev/null | awk -v calls="$calls" -v row="$row" '
  /PROGRAM TOTALS/ { total = $1; gsub(",", "", total)
    printf "%s: %.0f instructions per call (%d calls)\n", row, total / calls, calls }
  /^ *[0-9,]+ \( *[0-9.]+%\)  [^ ]/ && !/PROGRAM TOTALS/ {
    n = $1; gsub(",", "", n); if (n / calls < 0.5) next
    name = $0; sub(/^ *[0-9,]+ \( *[0-9.]+%\)  /, "", name); sub(/ \[.*$/, "", name)
    sub(/^[^:]*:/, "", name)
    printf "%8.1f  %s\n", n / calls, substr(name, 1, 110) }'
