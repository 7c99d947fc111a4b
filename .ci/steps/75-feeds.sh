#!/usr/bin/env bash
# The feeds as others' tools read them: the JSON Lines feeds of demo runs in
# English, French and German, and the same feeds worded again by render,
# against docs/feed.schema.json (ajv); their SARIF logs by Microsoft's SARIF
# multitool, which must find no error and no warning beyond those that the
# README names. Both tools come from npm through ./dev deps.
#   OMBREL_FEEDS_BUILD  another build folder with bin/ombrel-report
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

build=${OMBREL_FEEDS_BUILD:-build/default}
if [ ! -x "$build/bin/ombrel-report" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake --preset default >/dev/null
  cmake --build "$build" --target ombrel-report ombrel_catalogs
fi
./dev deps >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/ombrel-feeds.XXXXXX")
trap 'rm -rf "$work"' EXIT
tool=$build/bin/ombrel-report
feeds=()
logs=()
for lang in en fr de; do
  "$tool" demo --lang "$lang" --seed 11 --elements 5000 \
    --jsonl "$work/$lang.jsonl" --sarif "$work/$lang.sarif" >/dev/null
  # The English feed worded in each language, and its log with the passes.
  "$tool" render "$work/en.jsonl" --lang "$lang" --jsonl "$work/render-$lang.jsonl" \
    --sarif "$work/render-$lang.sarif" --sarif-passes 2>/dev/null
  feeds+=("$work/$lang.jsonl" "$work/render-$lang.jsonl")
  logs+=("$work/$lang.sarif" "$work/render-$lang.sarif")
done
node tests/feeds/check_feeds.mjs jsonl "${feeds[@]}"
node tests/feeds/check_feeds.mjs sarif "${logs[@]}"
