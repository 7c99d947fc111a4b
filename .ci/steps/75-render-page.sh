#!/usr/bin/env bash
# The page that render writes from a feed whose texts, element kinds and
# model name are markup, in headless Chromium (./dev deps installs it and
# puppeteer-core): no script of the feed runs and every text reads as it
# was written.
#   OMBREL_BROWSER_BUILD  another build folder with bin/ombrel-report
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

build=${OMBREL_BROWSER_BUILD:-build/default}
if [ ! -x "$build/bin/ombrel-report" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake --preset default >/dev/null
  cmake --build "$build" --target ombrel-report ombrel_catalogs
fi
./dev deps >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/ombrel-render-page.XXXXXX")
trap 'rm -rf "$work"' EXIT
node tests/browser/render_markup_test.mjs "$build/bin/ombrel-report" "$work"
