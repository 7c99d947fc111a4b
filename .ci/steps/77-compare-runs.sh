#!/usr/bin/env bash
# ombrel-report compare on the feeds of real demo runs: two runs of one seed
# are the same (exit 0, every finding persisting); a copy of a run with one
# report made worse fails the gate (exit 1) and names that report first;
# a SARIF log with baselineState passes the SARIF multitool; the page of a
# richer comparison and the report page of a run with --baseline in
# headless chromium (new errors first, the counts and filters select
# exactly their entries).
#   OMBREL_COMPARE_BUILD  another build folder with bin/ombrel-report
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

build=${OMBREL_COMPARE_BUILD:-build/default}
if [ ! -x "$build/bin/ombrel-report" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake --preset default >/dev/null
  cmake --build "$build" --target ombrel-report ombrel_catalogs
fi
tool=$build/bin/ombrel-report
work=$(mktemp -d "${TMPDIR:-/tmp}/ombrel-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { printf 'compare: %s\n' "$*" >&2; exit 1; }

"$tool" demo --seed 5 --elements 3000 --jsonl "$work/old.jsonl" >/dev/null
"$tool" demo --seed 5 --elements 3000 --jsonl "$work/new.jsonl" >/dev/null

set +e
"$tool" compare "$work/old.jsonl" "$work/new.jsonl" --jsonl "$work/same.jsonl" >"$work/same.txt"
status=$?
set -e
[ $status -eq 0 ] || fail "one seed twice: exit $status, not 0"
grep -q '"new":0,"changed":0,"added":0,"missing":0,"resolved":0' "$work/same.jsonl" ||
  fail "one seed twice is not all persisting: $(head -1 "$work/same.jsonl")"
[ "$(wc -l <"$work/same.jsonl")" -eq 1 ] || fail "one seed twice lists entries"

# The first clean report fails in the copy.
worse='"status":"ZORV5V4Failed","severity":"error"'
sed '0,/"status":"ZORV5V4Migrated","severity":"none","pathology":0/s//'"$worse"',"pathology":0/' \
  "$work/old.jsonl" >"$work/worse.jsonl"
line=$(grep -n -m1 "$worse,\"pathology\":0" "$work/worse.jsonl" | cut -d: -f1)
[ -n "$line" ] || fail "no clean report to make worse"
element=$(sed -n "${line}p" "$work/worse.jsonl" | grep -o '"element_id":[0-9]*' | cut -d: -f2)
kind=$(sed -n "${line}p" "$work/worse.jsonl" | grep -o '"element_kind":"[^"]*"' | cut -d'"' -f4)

set +e
"$tool" compare "$work/old.jsonl" "$work/worse.jsonl" --jsonl "$work/worse-changes.jsonl" \
  >"$work/worse.txt"
status=$?
set -e
[ $status -eq 1 ] || fail "one report made worse: exit $status, not 1"
first=$(sed -n 2p "$work/worse-changes.jsonl")
case $first in
  *'"class":"new","element_kind":"'"$kind"'","element_id":'"$element"',"status":"ZORV5V4Failed"'*) ;;
  *) fail "the report made worse ($kind $element) is not the first entry: $first" ;;
esac
grep -q "^  new .*error .*$kind $element .*ZORV5V4Failed" "$work/worse.txt" ||
  fail "the text does not name $kind $element: $(cat "$work/worse.txt")"
grep -q '^Failed: 1 got worse' "$work/worse.txt" || fail "no verdict: $(tail -1 "$work/worse.txt")"

# A SARIF log with each result's baselineState, as the multitool reads it.
./dev deps >/dev/null
# Small enough that the multitool's report of warnings fits its checker's
# buffer.
"$tool" demo --seed 5 --elements 1000 --jsonl "$work/small.jsonl" >/dev/null
"$tool" demo --seed 5 --elements 1100 --baseline "$work/small.jsonl" --sarif "$work/since.sarif" \
  >/dev/null
grep -q '"baselineState":"absent"' "$work/since.sarif" || fail "no result is gone since the last run"
grep -q '"baselineState":"new"' "$work/since.sarif" || fail "no result is new since the last run"
node tests/feeds/check_feeds.mjs sarif "$work/since.sarif"

# The pages, in a browser.
mkdir -p build/artifacts
node tests/browser/compare_test.mjs "$tool" "$work" build/artifacts
echo "compare: one seed twice passes; one report made worse ($kind $element) fails, named first"
