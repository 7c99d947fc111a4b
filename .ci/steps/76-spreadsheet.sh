#!/usr/bin/env bash
# The demo's CSV in a real spreadsheet: LibreOffice Calc (Debian's
# libreoffice-calc-nogui, installed by ./dev deps) converts the files
# headless and tests/spreadsheet/calc_test.py reads the cells back: texts
# that are formulas stay text, the French file opens in its columns.
#   OMBREL_BROWSER_BUILD  another build folder with bin/ombrel-report
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

build=${OMBREL_BROWSER_BUILD:-build/default}
if [ ! -x "$build/bin/ombrel-report" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake --preset default >/dev/null
  cmake --build "$build" --target ombrel-report ombrel_catalogs
fi
./dev deps >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/ombrel-calc.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 tests/spreadsheet/calc_test.py "$build/bin/ombrel-report" OmbrelGeo/catalog "$work/run"
