#!/usr/bin/env bash
# The same sources, copied into two folders of different names and depths,
# each built in a Release build folder of its own and packaged: the shared
# libraries, the tool and the Debian packages must be the same bytes, their
# unpacked contents the same files, and no binary may hold either folder's
# path.
#
#   .ci/steps/74-reproducible.sh [WORKDIR]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

work=${1:-$(mktemp -d "${TMPDIR:-/tmp}/ombrel-reproducible.XXXXXX")}
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "reproducible: $*" >&2
  exit 1
}

# The files git knows of, as they are on disk now.
sources() {
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done
}
trees=("$work/a/OmbrelReportServices" "$work/second folder/deeper/src")
for tree in "${trees[@]}"; do
  mkdir -p "$tree"
  sources | tar --null -T - -cf - | tar -xf - -C "$tree"
  echo "== Release build of $tree"
  cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DOMBREL_BUILD_TESTS=OFF --log-level=WARNING
  cmake --build "$tree/build"
  (cd "$tree/build" && cpack -G DEB >/dev/null)
done

one=${trees[0]}/build other=${trees[1]}/build
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$one/CMakeCache.txt")
binaries=("$libdir/libOmbrelReportServices.so.*.*.*" "$libdir/libZORPlatform.so.*.*.*" bin/ombrel-report)
compared=0
for relative in "${binaries[@]}"; do
  # The globs are matched in the first build folder.
  for file in "$one"/$relative; do
    name=${file#"$one"/}
    cmp "$file" "$other/$name" || fail "$name differs between the two builds"
    for tree in "${trees[@]}"; do
      ! grep -qaF "$tree" "$file" || fail "$name holds the path $tree"
    done
    echo "same bytes: $name"
    compared=$((compared + 1))
  done
done
[ "$compared" -ge 3 ] || fail "found only $compared of the libraries and the tool in $one"

debs=("$one"/*.deb)
[ -e "${debs[0]}" ] || fail "cpack made no package in $one"
for deb in "${debs[@]}"; do
  name=$(basename "$deb")
  [ -e "$other/$name" ] || fail "$name was made in one build only"
  for build in "$one" "$other"; do
    rm -rf "$build/unpacked/$name"
    mkdir -p "$build/unpacked/$name"
    dpkg-deb -R "$build/$name" "$build/unpacked/$name"
  done
  # The contents first, which say what differs, then the archives' bytes.
  diff -r --no-dereference "$one/unpacked/$name" "$other/unpacked/$name" || fail "$name unpacks to other files"
  cmp "$deb" "$other/$name" || fail "$name: the same contents in other bytes"
  echo "same bytes and contents: $name"
done
rm -rf "$work"
