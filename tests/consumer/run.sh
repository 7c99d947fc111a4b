#!/usr/bin/env bash
# Every way a host gets the library, each built from this source tree into
# WORKDIR, and the consumer program of this folder built against it with
# -Werror and run with an empty environment:
#   shared            a shared build, installed elsewhere than it was configured for;
#                     find_package and pkg-config
#   static            a static build: a program run in its build tree, then the
#                     installed tree through find_package and pkg-config --static
#   add_subdirectory  the source tree inside a host project
#   FetchContent      a source archive of the tree, fetched by a host project
#   add_subdirectory_static, FetchContent_static
#                     the same with static libraries (BUILD_SHARED_LIBS=OFF),
#                     the host installing them with its program (OMBREL_INSTALL):
#                     its program run in its build tree, then installed
#   deb               the packages of cpack -G DEB, checked by lintian and
#                     unpacked into a scratch root
#   apt               the same packages installed for real with apt-get install
#                     (root only), consumers built against /usr with no path,
#                     run with no variable; purged again whatever happens
# In a host project the library must build without GoogleTest, CLI11 and
# nlohmann_json, add no test, program or installed file of its own and leave
# the host's cache entries as they were. Every row must print the same texts.
#
#   tests/consumer/run.sh WORKDIR [ROW...]     (default: every row)
set -euo pipefail

rows=(shared static add_subdirectory FetchContent add_subdirectory_static FetchContent_static deb apt)
if [ $# -lt 1 ]; then
  echo "usage: tests/consumer/run.sh WORKDIR [${rows[*]}]" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
mkdir -p "$1"
work=$(cd "$1" && pwd)
shift
[ $# -gt 0 ] && rows=("$@")

run_bare() { env -i PATH=/usr/bin:/bin "$@"; }
fail() {
  echo "consumer: $*" >&2
  exit 1
}
warnings=(-Wall -Wextra -Wpedantic -Werror)
# A second build of the Ninja build folder $1 has nothing to do.
check_no_op_build() {
  local again
  again=$(ninja -C "$1" -n -d explain 2>&1 | grep -v '^ninja: Entering' || true)
  [ "$again" = "ninja: no work to do." ] || fail "a second build of $1 would do work: $again"
}

# Our own builds: the libraries (and the tool where a row ships it), no tests.
build_ours() {
  local build=$1
  shift
  cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOMBREL_BUILD_TESTS=OFF \
    -DOMBREL_WERROR=ON --log-level=WARNING "$@"
  cmake --build "$build"
  check_no_op_build "$build"
}

# Configured for /usr, as a system package is; the shared and deb rows use it.
usr_build=$work/usr-build
build_for_usr() {
  [ -f "$usr_build/CPackConfig.cmake" ] || build_ours "$usr_build" -DCMAKE_INSTALL_PREFIX=/usr
}

row_shared() {
  build_for_usr
  rm -rf "$work/shared"
  cmake --install "$usr_build" --prefix "$work/shared/prefix" >/dev/null
  # The build tree is no package: only an installed tree is found.
  if cmake -S "$here" -B "$work/shared/from-build-tree" -DCMAKE_PREFIX_PATH="$usr_build" \
      -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/shared/from-build-tree.log" 2>&1 ||
     ! grep OmbrelReportServicesConfig.cmake "$work/shared/from-build-tree.log" >/dev/null; then
    cat "$work/shared/from-build-tree.log"
    fail "find_package did not fail for want of a package in the build tree $usr_build"
  fi
  bash "$here/check_installed.sh" "$work/shared/prefix" "$work/shared"
}

row_static() {
  local build=$work/static/build prefix=$work/static/prefix
  rm -rf "$work/static"
  # The installed data folder compiled into the static platform is this prefix.
  build_ours "$build" -DBUILD_SHARED_LIBS=OFF -DOMBREL_BUILD_TOOLS=OFF -DCMAKE_INSTALL_PREFIX="$prefix"
  [ -z "$(find "$build" -name '*.so*' -print -quit)" ] || fail "BUILD_SHARED_LIBS=OFF built a shared library"
  echo "== a static program in its build tree"
  run_bare "$build/bin/ombrel-edge-example" | tee "$work/static/example"
  grep -q '^The gap between the two edges' "$work/static/example" || fail "the static program found no catalog"
  cmake --install "$build" >/dev/null
  bash "$here/check_installed.sh" "$prefix" "$work/static"
}

# The host's user-visible cache entries, NAME=VALUE.
cache_entries() {
  sed -n 's/^\([^#/][^:]*\):\(BOOL\|STRING\|PATH\|FILEPATH\|UNINITIALIZED\)=/\1=/p' "$1/CMakeCache.txt" |
    grep -v '^OMBREL_' | sort
}

# A host project (this folder's CMakeLists.txt) that gets the library from
# $3 by way $2 (add_subdirectory or FetchContent), as row $1; $4 is shared,
# or static for a host with static libraries that installs them with its
# program.
row_host() {
  local row=$1 how=$2 from=$3 kind=$4 build=$work/$1/build
  rm -rf "$work/$row"
  mkdir -p "$work/$row"
  # No build type: a subproject must not choose one for the host.
  local host=(-G Ninja -DCMAKE_CXX_FLAGS="${warnings[*]}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
              -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON
              -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON --log-level=WARNING)
  [ "$kind" = static ] && host+=(-DBUILD_SHARED_LIBS=OFF -DOMBREL_INSTALL=ON -DOMBREL_INSTALL_CONSUMER=ON)
  # Alone, the host does not read the variables that tell us what not to look for.
  cmake -S "$here" -B "$build" "${host[@]}" -DOMBREL_CONSUME=none >"$work/$row/alone.log" 2>&1 ||
    { cat "$work/$row/alone.log"; fail "$row: the host alone does not configure"; }
  cache_entries "$build" >"$work/$row/cache-alone"
  echo "== the library by $how, from $from ($kind)"
  cmake -S "$here" -B "$build" "${host[@]}" -DOMBREL_CONSUME="$how" -DOMBREL_SOURCE="$from" 2>&1 |
    tee "$work/$row/configure.log"
  # The host's CMakeLists.txt is the README's snippet: it must raise no warning.
  ! grep -q 'CMake Warning' "$work/$row/configure.log" || fail "$row: the configuration warns"
  cache_entries "$build" >"$work/$row/cache-with-library"
  changed=$(comm -23 "$work/$row/cache-alone" "$work/$row/cache-with-library")
  [ -z "$changed" ] || fail "$row changed the host's cache entries, which were: $changed"
  cmake --build "$build"
  check_no_op_build "$build"

  local tests programs installed
  tests=$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p' | tr '\n' ' ')
  [ "$tests" = "host.tool " ] || fail "$row: the host's ctest lists $tests; only host.tool is its own"
  programs=$(find "$build" -path "$build/_deps/*-src" -prune -o -type f -perm -u+x ! -name '*.so*' \
               ! -path '*/CMakeFiles/*' -printf '%f\n' | sort | tr '\n' ' ')
  [ "$programs" = "host-tool report-consumer " ] || fail "$row: the host built the programs $programs"
  if [ "$kind" = static ]; then
    [ -z "$(find "$build" -name '*.so*' -print -quit)" ] || fail "$row: BUILD_SHARED_LIBS=OFF built a shared library"
  fi
  echo "== $row: the host's program in its build tree"
  run_bare "$build/report-consumer" | tee "$work/$row/output"
  cmake --install "$build" --prefix "$work/$row/prefix" >/dev/null
  installed=$(cd "$work/$row/prefix" && find . -type f | sort | tr '\n' ' ')
  if [ "$kind" = shared ]; then
    [ "$installed" = "./bin/host-tool " ] || fail "$row: the host's install holds $installed"
    return
  fi
  for file in ./bin/report-consumer ./share/OmbrelReportServices/catalog/fr/OmbrelReport_msg.catalog; do
    [[ " $installed " == *" $file "* ]] || fail "$row: the host's install lacks $file: $installed"
  done
  # Installed, the program must do without the build tree.
  mv "$build" "$build.away"
  echo "== $row: the host's program installed"
  run_bare "$work/$row/prefix/bin/report-consumer" | tee "$work/$row/installed-output"
  mv "$build.away" "$build"
  cmp -s "$work/$row/output" "$work/$row/installed-output" ||
    fail "$row: the installed program prints other texts than in the build tree"
}

# The tree as a source archive would hold it: the files git knows of, as
# they are on disk now, and no build folder. Made once per run.
archive=
make_source_archive() {
  [ -z "$archive" ] || return 0
  archive=$work/OmbrelReportServices-source.tar.gz
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
     tar --null -T - --transform 's,^,OmbrelReportServices/,' -czf "$archive")
}

row_add_subdirectory() { row_host add_subdirectory add_subdirectory "$source_dir" shared; }
row_FetchContent() { make_source_archive && row_host FetchContent FetchContent "$archive" shared; }
row_add_subdirectory_static() { row_host add_subdirectory_static add_subdirectory "$source_dir" static; }
row_FetchContent_static() {
  make_source_archive && row_host FetchContent_static FetchContent "$archive" static
}

# The packages of the /usr build, made once per run: $runtime and $dev.
runtime= dev=
make_packages() {
  [ -z "$runtime" ] || return 0
  build_for_usr
  rm -f "$usr_build"/*.deb
  (cd "$usr_build" && cpack -G DEB >/dev/null)
  runtime=$(find "$usr_build" -maxdepth 1 -name 'libombrelreportservices2_*.deb')
  dev=$(find "$usr_build" -maxdepth 1 -name 'libombrelreportservices-dev_*.deb')
  [ -n "$runtime" ] && [ -n "$dev" ] || fail "cpack made $(ls "$usr_build"/*.deb 2>/dev/null)"
}

row_deb() {
  make_packages
  local root=$work/deb/root
  rm -rf "$work/deb"
  mkdir -p "$root"
  echo "== lintian"
  command -v lintian >/dev/null || fail "lintian is not installed (./dev deps installs it)"
  lintian --pedantic --display-info "$runtime" "$dev" 2>&1 | grep -v 'running with root privileges' |
    tee "$work/deb/lintian" || true
  # Information may stay (the README says which and why); no error, no warning.
  ! grep -E '^[EW]: ' "$work/deb/lintian" >/dev/null || fail "lintian finds errors or warnings in the packages"
  for deb in "$runtime" "$dev"; do
    echo "== $(basename "$deb")"
    dpkg-deb -f "$deb" Package Version Depends
  done
  dpkg-deb -f "$dev" Depends | grep "libombrelreportservices2 (= " >/dev/null ||
    fail "the -dev package does not depend on its runtime"
  # What each package must hold, as patterns of dpkg-deb -c.
  local holds=(
    "$runtime" '/usr/lib/.*/libOmbrelReportServices\.so\.1 -> '
    "$runtime" '/usr/lib/.*/libZORPlatform\.so\.1\.'
    "$runtime" '/usr/share/OmbrelReportServices/catalog/fr/OmbrelReport_msg\.catalog$'
    "$runtime" '/usr/bin/ombrel-report$'
    "$dev" '/usr/include/OmbrelReportServices/OmbrelReportServices\.h$'
    "$dev" '/usr/lib/.*/cmake/OmbrelReportServices/OmbrelReportServicesConfig\.cmake$'
    "$dev" '/usr/lib/.*/pkgconfig/OmbrelReportServices\.pc$'
    "$dev" '/usr/lib/.*/libOmbrelReportServices\.so -> '
  )
  local i
  for ((i = 0; i < ${#holds[@]}; i += 2)); do
    dpkg-deb -c "${holds[i]}" | grep -E "${holds[i + 1]}" >/dev/null ||
      fail "$(basename "${holds[i]}") holds nothing like ${holds[i + 1]}"
  done
  if command -v apt-get >/dev/null; then
    echo "== apt-get install --simulate"
    apt-get install --simulate "$runtime" "$dev" | grep -E '^Inst ' || fail "apt-get cannot install the packages"
  fi
  dpkg-deb -x "$runtime" "$root"
  dpkg-deb -x "$dev" "$root"
  echo "== the packaged tool in the scratch root"
  [ -n "$(run_bare "$root/usr/bin/ombrel-report" get --raw ProgressBarComment0)" ] ||
    fail "the packaged ombrel-report finds no text"
  bash "$here/check_installed.sh" "$root/usr" "$work/deb"
}

# Installing into /usr changes the machine: only as root, only when no
# version of the packages is installed already (it would be replaced, then
# removed), one run at a time, and purged on every way out of the row.
apt_packages=(libombrelreportservices2 libombrelreportservices-dev)
purge_packages() {
  echo "== apt-get purge ${apt_packages[*]}"
  apt-get purge -y -qq -o DPkg::Lock::Timeout=300 "${apt_packages[@]}" >/dev/null 2>&1 ||
    echo "consumer: apt: apt-get purge ${apt_packages[*]} failed: purge them by hand" >&2
}
row_apt() {
  mkdir -p "$work/apt"
  local why=
  if [ "$(id -u)" -ne 0 ]; then
    why="not root"
  elif ! command -v dpkg >/dev/null || ! command -v apt-get >/dev/null; then
    why="no dpkg or apt-get"
  fi
  if [ -n "$why" ]; then
    echo "consumer: apt: skipped, $why: the packages are not installed for real"
    touch "$work/apt/skipped"
    return 0
  fi
  make_packages
  exec 9>/tmp/ombrel-report-services-apt.lock
  flock -w 900 9 || fail "apt: another run holds /tmp/ombrel-report-services-apt.lock"
  local package
  for package in "${apt_packages[@]}"; do
    if dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qv '^not-installed$'; then
      fail "apt: $package is on this machine already ($(dpkg-query -W -f='${Version} ${db:Status-Status}' "$package")); this row installs and purges it, so it leaves such a machine alone"
    fi
  done
  trap 'purge_packages' EXIT
  trap 'exit 130' INT TERM
  echo "== apt-get install $(basename "$runtime") $(basename "$dev")"
  apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 "$runtime" "$dev" \
    >"$work/apt/install.log" 2>&1 || { cat "$work/apt/install.log"; fail "apt: apt-get install failed"; }

  echo "== man -w ombrel-report"
  env -i man -w ombrel-report || fail "apt: man finds no page of ombrel-report"
  [ -n "$(env -i /usr/bin/ombrel-report get --raw ProgressBarComment0)" ] ||
    fail "apt: the installed ombrel-report finds no text"
  bash "$here/check_installed.sh" /usr "$work/apt"
  local program
  for program in "$work/apt/cmake/report-consumer" "$work/apt/pkg-config/report-consumer"; do
    ! readelf -d "$program" | grep -E 'RPATH|RUNPATH' || fail "apt: $program has a run path"
  done

  purge_packages
  trap - EXIT INT TERM
  exec 9>&-
  for package in "${apt_packages[@]}"; do
    ! dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qv '^not-installed$' ||
      fail "apt: $package is still installed after the purge"
  done
}

outputs=()
for row in "${rows[@]}"; do
  declare -F "row_$row" >/dev/null || fail "no row $row; the rows are ${rows[*]}"
  printf '\n==== consumer: %s\n' "$row"
  start=$SECONDS
  "row_$row"
  [ -f "$work/$row/skipped" ] || outputs+=("$work/$row/output")
  echo "==== consumer: $row passed in $((SECONDS - start))s"
done
for output in "${outputs[@]}"; do
  cmp -s "${outputs[0]}" "$output" || fail "$output differs from ${outputs[0]}"
done
echo "consumer: every row prints the texts of the shipped catalogs:"
cat "${outputs[0]}"
