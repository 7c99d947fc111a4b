#!/usr/bin/env bash
# The report page in a real browser: headless Debian chromium driven by
# puppeteer-core (both installed by ./dev deps) against the pages of demo
# runs made by the default build, with the shipped catalogs and with
# catalogs whose every text is an attack, and for every reader (widths,
# dark, print, keyboard, no script) with axe-core. The screenshots stay in
# build/artifacts/ for a reader to look at.
#   OMBREL_BROWSER_BUILD  another build folder with bin/ombrel-report
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

build=${OMBREL_BROWSER_BUILD:-build/default}
if [ ! -x "$build/bin/ombrel-report" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake --preset default >/dev/null
  cmake --build "$build" --target ombrel-report ombrel_catalogs
fi
./dev deps >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/ombrel-browser.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p build/artifacts
node tests/browser/page_test.mjs "$build/bin/ombrel-report" "$work" build/artifacts
node tests/browser/readers_test.mjs "$build/bin/ombrel-report" "$work" build/artifacts
# The build's catalogs: the translations are made there from their PO files.
node tests/browser/hostile_test.mjs "$build/bin/ombrel-report" "$build/share/OmbrelReportServices/catalog" \
  "$work" build/artifacts
