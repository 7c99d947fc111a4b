#!/usr/bin/env bash
# A host compiled with libc++ (clang++ -stdlib=libc++):
#   - against libraries built with libstdc++, as the Debian packages and a
#     default build are, it stops at its first include with one error that
#     names the fix, instead of failing to link;
#   - a build folder configured again with or without -stdlib=libc++
#     records the library of its last configure;
#   - with the libraries built from source the same way, as a subproject
#     (add_subdirectory), it builds, and its program runs and prints the
#     shipped texts.
#
#   .ci/steps/74-libcxx-host.sh [WORKDIR]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source_dir=$PWD

work=${1:-$(mktemp -d "${TMPDIR:-/tmp}/ombrel-libcxx.XXXXXX")}
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "libc++ host: $*" >&2
  exit 1
}
libcxx=(clang++ -stdlib=libc++)
printf '#include <string>\nint main() { return std::string("x").size() == 1 ? 0 : 1; }\n' >"$work/probe.cpp"
"${libcxx[@]}" "$work/probe.cpp" -o "$work/probe" && "$work/probe" ||
  fail "clang++ cannot build with libc++ (./dev deps installs libc++-14-dev)"

echo "== the libraries built with libstdc++, installed"
cmake -S . -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOMBREL_BUILD_TESTS=OFF \
  -DOMBREL_BUILD_TOOLS=OFF -DOMBREL_BUILD_EXAMPLES=OFF --log-level=WARNING
cmake --build "$work/build"
cmake --install "$work/build" --prefix "$work/prefix" >/dev/null
include=$(find "$work/prefix" -type d -path '*/include/OmbrelReportServices')
main=$source_dir/tests/consumer/main.cpp

echo "== a libc++ host against them"
if "${libcxx[@]}" -std=c++17 -fsyntax-only -I"$include" "$main" 2>"$work/errors"; then
  fail "a libc++ host compiles against libraries built with libstdc++"
fi
cat "$work/errors"
[ "$(grep -c 'error:' "$work/errors")" -eq 2 ] || fail "expected one error and the stop after it"
grep -q 'built with libstdc++ and this file with libc++: build OmbrelReportServices from source with -stdlib=libc++' \
  "$work/errors" || fail "the error does not name the fix"
echo "== the same host with libstdc++ compiles"
clang++ -std=c++17 -fsyntax-only -I"$include" "$main"

echo "== one build folder configured again with the other library records the new one"
settings() { grep '^#define ZOR_BUILT_WITH_LIBCXX' "$work/again/platform/include/ZORBuildSettings.h"; }
for flags in "" "-stdlib=libc++" ""; do
  cmake -S . -B "$work/again" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" \
    -DOMBREL_BUILD_TESTS=OFF -DOMBREL_BUILD_TOOLS=OFF -DOMBREL_BUILD_EXAMPLES=OFF --log-level=WARNING
  want=0
  [ -z "$flags" ] || want=1
  [ "$(settings)" = "#define ZOR_BUILT_WITH_LIBCXX $want" ] ||
    fail "configured with CMAKE_CXX_FLAGS='$flags', the build folder records: $(settings)"
done

echo "== a libc++ host with the libraries as its subproject, built the same way"
cmake -S tests/consumer -B "$work/subproject" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-stdlib=libc++ -Wall -Wextra -Wpedantic -Werror" \
  -DOMBREL_CONSUME=add_subdirectory -DOMBREL_SOURCE="$source_dir" --log-level=WARNING
cmake --build "$work/subproject"
grep -q '^#define ZOR_BUILT_WITH_LIBCXX 1$' "$(find "$work/subproject" -name ZORBuildSettings.h)" ||
  fail "the subproject's build does not record libc++"
# Their own dependencies (ICU, below them, keeps its libstdc++ inside).
for binary in "$work/subproject/report-consumer" $(find "$work/subproject" -name 'lib*.so.*.*.*'); do
  readelf -d "$binary" | grep -q 'NEEDED.*\[libc++\.so' || fail "$binary does not use libc++"
  ! readelf -d "$binary" | grep -q 'NEEDED.*\[libstdc++' || fail "$binary uses libstdc++ as well"
done
env -i PATH=/usr/bin:/bin "$work/subproject/report-consumer" | tee "$work/output"
grep -q '^shipped text: The gap between the two edges' "$work/output" || fail "the libc++ host finds no text"
rm -rf "$work"
