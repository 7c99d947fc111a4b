#!/usr/bin/env bash
# Builds the consumer program against an installed tree, once with CMake's
# find_package and once with pkg-config, and runs both with an empty
# environment: the installed libraries must find their catalogs on their own.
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

echo "== find_package(OmbrelReportServices) against $prefix"
cmake -S "$here" -B "$work/cmake" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF --log-level=WARNING
cmake --build "$work/cmake"
run_bare "$work/cmake/report-consumer"

echo "== pkg-config OmbrelReportServices against $prefix"
pcdir=$(dirname "$(find "$prefix" -name OmbrelReportServices.pc -print -quit)")
export PKG_CONFIG_PATH=$pcdir
read -r -a flags <<<"$(pkg-config --cflags --libs OmbrelReportServices)"
libdir=$(pkg-config --variable=libdir OmbrelReportServices)
mkdir -p "$work/pkg-config"
# The run path lets the program find the libraries with no variable set.
c++ -std=c++17 -O1 "$here/main.cpp" -o "$work/pkg-config/report-consumer" \
  "${flags[@]}" -Wl,-rpath,"$(cd "$libdir" && pwd)"
run_bare "$work/pkg-config/report-consumer"
