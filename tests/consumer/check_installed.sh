#!/usr/bin/env bash
# Builds the consumer program against an installed tree, once with CMake's
# find_package and once with pkg-config (--static for a tree of static
# libraries), both with -Werror, and runs both with an empty environment: the
# installed libraries must find their catalogs on their own. Both must print
# the same texts; the last run's are left in WORKDIR/output.
# PREFIX /usr is the system's own install: both builds then get no path, no
# run path and no variable, and the programs run with no variable at all.
#
#   tests/consumer/check_installed.sh PREFIX WORKDIR
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: tests/consumer/check_installed.sh PREFIX WORKDIR" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
system=
[ "$prefix" = /usr ] && system=yes
if [ -n "$system" ]; then
  run_bare() { env -i "$@"; }
  find_args=()
else
  run_bare() { env -i PATH=/usr/bin:/bin "$@"; }
  find_args=(-DCMAKE_PREFIX_PATH="$prefix")
fi
# Warnings of the installed headers are the consumer's warnings: keep them out.
warnings=(-Wall -Wextra -Wpedantic -Werror)

echo "== find_package(OmbrelReportServices) against $prefix"
cmake -S "$here" -B "$work/cmake" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${find_args[@]}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF -DCMAKE_CXX_FLAGS="${warnings[*]}" \
  -DOMBREL_EXPECTED_PREFIX="$prefix" --log-level=WARNING
cmake --build "$work/cmake"
by_cmake=$(run_bare "$work/cmake/report-consumer")
printf '%s\n' "$by_cmake"

pc=$(find "$prefix" -name OmbrelReportServices.pc -print -quit)
[ -n "$pc" ] || { echo "consumer: no OmbrelReportServices.pc under $prefix" >&2; exit 1; }
[ -n "$system" ] || export PKG_CONFIG_PATH=$(dirname "$pc")
# A system package's file names /usr itself; unpacked into a scratch root,
# pkg-config finds the tree under that root, as for a cross build's.
if [ -z "$system" ] && [ "$(sed -n 's/^prefix=//p' "$pc")" = /usr ] && [[ "$prefix" == */usr ]]; then
  export PKG_CONFIG_SYSROOT_DIR=${prefix%/usr}
fi
libdir=$(cd "$(pkg-config --variable=libdir OmbrelReportServices)" && pwd)
if [ -e "$libdir/libOmbrelReportServices.so" ]; then
  echo "== pkg-config OmbrelReportServices against $prefix"
  read -r -a flags <<<"$(pkg-config --cflags --libs OmbrelReportServices)"
  # Elsewhere than the system's folders, the run path lets the program find
  # the libraries with no variable set.
  [ -n "$system" ] || flags+=(-Wl,-rpath,"$libdir")
else
  echo "== pkg-config --static OmbrelReportServices against $prefix"
  read -r -a flags <<<"$(pkg-config --static --cflags --libs OmbrelReportServices)"
fi
mkdir -p "$work/pkg-config"
c++ -std=c++17 -O1 "${warnings[@]}" "$here/main.cpp" -o "$work/pkg-config/report-consumer" "${flags[@]}"
by_pkg_config=$(run_bare "$work/pkg-config/report-consumer")
printf '%s\n' "$by_pkg_config"

if [ "$by_cmake" != "$by_pkg_config" ]; then
  echo "consumer: the two builds print different texts" >&2
  exit 1
fi
printf '%s\n' "$by_pkg_config" >"$work/output"
