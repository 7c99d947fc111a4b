#!/usr/bin/env bash
# The byte order check: the libraries and their tests cross-built for s390x,
# a big-endian machine, with Debian's cross compiler, and the tests run under
# qemu-user. GoogleTest is built for the target from Debian's sources of it
# (libgtest-dev). Left out: the checks that run host tools on the target's
# files or start its programs without the emulator (exported symbols, the
# installed package, the README's outputs, the linked library folder, the
# feeds read back by Python).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

toolchain=$PWD/cmake/toolchains/s390x-linux-gnu.cmake
root=build/s390x
for tool in s390x-linux-gnu-g++ qemu-s390x; do
  command -v "$tool" >/dev/null || { echo "big-endian: $tool is missing (./dev deps installs it)" >&2; exit 1; }
done

if [ ! -f "$root/gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$root/googletest" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$PWD/$root/gtest" --log-level=WARNING
  cmake --build "$root/googletest"
  cmake --install "$root/googletest" >/dev/null
fi

# ICU for the target: Debian's s390x packages, unpacked into a folder of the
# build rather than installed (./dev deps adds the architecture to apt).
icu=$PWD/$root/icu
if [ ! -f "$icu/usr/include/unicode/utypes.h" ]; then
  rm -rf "$root/icu-debs" "$icu"
  mkdir -p "$root/icu-debs"
  (cd "$root/icu-debs" && apt-get download -qq libicu-dev:s390x libicu72:s390x)
  for deb in "$root"/icu-debs/*.deb; do dpkg-deb -x "$deb" "$icu"; done
fi
icu_lib=$icu/usr/lib/s390x-linux-gnu
# The unpacked ICU is no folder of the target's loader: the emulator gives
# its path to the programs it runs (the tests, and their discovery at build).
export QEMU_SET_ENV=LD_LIBRARY_PATH=$icu_lib

cmake -S . -B "$root/tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DGTest_DIR="$PWD/$root/gtest/lib/cmake/GTest" -DOMBREL_BUILD_TOOLS=OFF -DOMBREL_WERROR=ON \
  -DICU_INCLUDE_DIR="$icu/usr/include" -DICU_UC_LIBRARY_RELEASE="$icu_lib/libicuuc.so" \
  -DICU_I18N_LIBRARY_RELEASE="$icu_lib/libicui18n.so" -DICU_DATA_LIBRARY_RELEASE="$icu_lib/libicudata.so" \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,-rpath-link,$icu_lib" -DCMAKE_SHARED_LINKER_FLAGS="-Wl,-rpath-link,$icu_lib" \
  --log-level=WARNING
cmake --build "$root/tree"
# The build must be for the big-endian machine, not the host.
file -L "$root/tree/lib/libZORPlatform.so" | grep -q 'MSB.*S/390' ||
  { file -L "$root/tree/lib/libZORPlatform.so"; echo "big-endian: not an s390x build" >&2; exit 1; }
ctest --test-dir "$root/tree" --output-on-failure --timeout 600 \
  -E '^(abi|package|readme)\.|^build\.catalogs_beside_the_real_library$|^report_feeds_read_back_by_python$'
