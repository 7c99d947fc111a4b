#!/usr/bin/env bash
# The shared libraries reached through a symbolic link of a folder, as on a
# merged /usr where the loader finds them in /lib/..., a link to usr/lib/...:
# the catalogs must be found beside the real files, where ../share leads to
# usr/share, not beside the link, and the folder beside the link (/share,
# outside the installation) must not be searched at all: a language that
# is not shipped would come from there. The libraries are copied into a
# scratch tree of that shape and found by the loader through the link; a
# catalog planted beside the link must stay unread.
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
planted=$work/share/OmbrelReportServices/catalog/zz
mkdir -p "$planted"
echo 'OmbrelReportServices.TooLargeGap1 = "planted beside the link ";' >"$planted/OmbrelReport_msg.catalog"

fail() {
  echo "linked library: $*" >&2
  cat "$work/out" "$work/err" >&2
  exit 1
}
for language in en zz; do
  env -i LD_LIBRARY_PATH="$work/$libdir" ZOR_LANGUAGE=$language ZOR_CATALOG_DEBUG=1 "$program" \
    >"$work/out" 2>"$work/err"
  expected="ZORMsgCatalog: catalog folders (shipped): $work/usr/share/OmbrelReportServices/catalog "
  grep -qF "$expected" "$work/err" || fail "the catalogs were not found beside the real library files"
  ! grep -F 'catalog folders' "$work/err" | grep -qF " $work/share/" ||
    fail "a folder beside the link, outside the installation, is searched"
  grep -q '^The gap between the two edges' "$work/out" ||
    fail "ZOR_LANGUAGE=$language does not give the shipped English text"
done
echo "linked library: $(grep -F 'catalog folders' "$work/err")"
