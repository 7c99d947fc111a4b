#!/usr/bin/env bash
# Builds the consumer program against an installed tree, once with CMake's
# find_package and once with pkg-config, and runs both with an empty
# environment: the installed libraries must find their catalogs on their own.
# Runs with other host languages must use the shipped translations, and
# English for a language that has none.
#
#   tests/consumer/run.sh PREFIX WORKDIR
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: tests/consumer/run.sh PREFIX WORKDIR" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$(cd "$1" && pwd)
work=$2
mkdir -p "$work"
work=$(cd "$work" && pwd)
run_bare() { env -i PATH=/usr/bin:/bin "$@"; }
# Warnings of the installed headers are the consumer's warnings: keep them out.
warnings=(-Wall -Wextra -Wpedantic -Werror)

echo "== find_package(OmbrelReportServices) against $prefix"
cmake -S "$here" -B "$work/cmake" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF -DCMAKE_CXX_FLAGS="${warnings[*]}" \
  -DOMBREL_EXPECTED_PREFIX="$prefix" --log-level=WARNING
cmake --build "$work/cmake"
by_cmake=$(run_bare "$work/cmake/report-consumer")
printf '%s\n' "$by_cmake"

echo "== pkg-config OmbrelReportServices against $prefix"
pc=$(find "$prefix" -name OmbrelReportServices.pc -print -quit)
[ -n "$pc" ] || { echo "consumer: no OmbrelReportServices.pc under $prefix" >&2; exit 1; }
export PKG_CONFIG_PATH=$(dirname "$pc")
read -r -a flags <<<"$(pkg-config --cflags --libs OmbrelReportServices)"
libdir=$(cd "$(pkg-config --variable=libdir OmbrelReportServices)" && pwd)
mkdir -p "$work/pkg-config"
# The run path lets the program find the libraries with no variable set.
c++ -std=c++17 -O1 "${warnings[@]}" "$here/main.cpp" -o "$work/pkg-config/report-consumer" \
  "${flags[@]}" -Wl,-rpath,"$libdir"
by_pkg_config=$(run_bare "$work/pkg-config/report-consumer")
printf '%s\n' "$by_pkg_config"

# The language of the host picks the catalog: a shipped translation is used,
# and a language with no catalog of its own falls back to English.
catalogs=$(cd "$prefix/share/OmbrelReportServices/catalog" && pwd)
for lang in sv pt ja fi; do
  [ -e "$catalogs/$lang" ] || break
done
echo "== the same program for a host in language $lang, which has no catalog of its own"
fallback=$(run_bare LANG="${lang}_XX.UTF-8" "$work/cmake/report-consumer")
printf '%s\n' "$fallback"
if [ "$by_cmake" != "$by_pkg_config" ] || [ "$by_cmake" != "$fallback" ]; then
  echo "consumer: the runs print different texts" >&2
  exit 1
fi
for dir in "$catalogs"/*/; do
  lang=$(basename "$dir")
  [ "$lang" != en ] || continue
  echo "== the same program for a host in language $lang, which has a catalog"
  translated=$(run_bare LANG="$lang.UTF-8" "$work/cmake/report-consumer")
  printf '%s\n' "$translated"
  if [ "$translated" = "$by_cmake" ]; then
    echo "consumer: the catalog of language $lang was not used" >&2
    exit 1
  fi
done
echo "consumer: both builds print the texts of the shipped catalogs"
