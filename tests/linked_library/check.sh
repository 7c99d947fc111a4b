#!/usr/bin/env bash
# The shared libraries reached through a symbolic link of a folder, as on a
# merged /usr where the loader finds them in /lib/..., a link to usr/lib/...:
# the catalogs must be found beside the real files, where ../share leads to
# usr/share, not beside the link. The libraries are copied into a scratch
# tree of that shape and found by the loader through the link.
#
#   check.sh PROGRAM LIBDIR CATALOG_DIR WORKDIR LIBRARY...
set -euo pipefail

if [ $# -lt 5 ]; then
  echo "usage: check.sh PROGRAM LIBDIR CATALOG_DIR WORKDIR LIBRARY..." >&2
  exit 2
fi
program=$1 libdir=$2 catalogs=$3 work=$4
shift 4
rm -rf "$work"
mkdir -p "$work/usr/$libdir" "$work/usr/share/OmbrelReportServices"
cp -L "$@" "$work/usr/$libdir/"
cp -R "$catalogs" "$work/usr/share/OmbrelReportServices/catalog"
top=${libdir%%/*}
ln -s "usr/$top" "$work/$top"

env -i LD_LIBRARY_PATH="$work/$libdir" ZOR_CATALOG_DEBUG=1 "$program" >"$work/out" 2>"$work/err"
expected="ZORMsgCatalog: catalog folders (shipped): $work/usr/share/OmbrelReportServices/catalog "
if ! grep -qF "$expected" "$work/err" || ! grep -q '^The gap between the two edges' "$work/out"; then
  echo "linked library: the catalogs were not found beside the real library files" >&2
  cat "$work/out" "$work/err" >&2
  exit 1
fi
echo "linked library: $(grep -F 'catalog folders' "$work/err")"
