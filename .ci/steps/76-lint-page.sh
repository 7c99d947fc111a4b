#!/usr/bin/env bash
# The report page's and the comparison page's own files held to their linters, at the versions of
# tests/browser/package-lock.json (installed by ./dev deps): ESLint on the
# script and the browser tests, Stylelint on the style, html-validate on
# the pages of demo runs in English and French.
#   OMBREL_BROWSER_BUILD  another build folder with bin/ombrel-report
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

build=${OMBREL_BROWSER_BUILD:-build/default}
if [ ! -x "$build/bin/ombrel-report" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake --preset default >/dev/null
  cmake --build "$build" --target ombrel-report ombrel_catalogs
fi
./dev deps >/dev/null

bin=tests/browser/node_modules/.bin
"$bin/eslint" --max-warnings 0 -c tests/browser/eslint.config.mjs OmbrelGeo/src/OmbrelReportPage.js \
  tools/src/ComparisonPage.js tests/browser/*.mjs
"$bin/stylelint" --max-warnings 0 --config tests/browser/stylelint.config.mjs \
  OmbrelGeo/src/OmbrelReportPage.css tools/src/ComparisonPage.css

work=$(mktemp -d "${TMPDIR:-/tmp}/ombrel-lint.XXXXXX")
trap 'rm -rf "$work"' EXIT
for language in en fr de; do
  "$build/bin/ombrel-report" demo --lang "$language" --elements 300 --html "$work/$language.html" >/dev/null
done
"$bin/html-validate" -c tests/browser/htmlvalidate.json "$work"/*.html
echo "the page's script, style and markup pass ESLint, Stylelint and html-validate"
