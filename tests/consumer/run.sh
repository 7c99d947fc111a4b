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
#   add_subdirectory_install
#                     the source tree inside a host project that installs the
#                     shared libraries with its program (OMBREL_INSTALL), its
#                     program given the one run path that the README shows:
#                     run in its build tree, then installed
#   add_subdirectory_static, FetchContent_static
#                     the same with static libraries (BUILD_SHARED_LIBS=OFF),
#                     the host installing them with its program (OMBREL_INSTALL):
#                     its program run in its build tree, then installed
#   deb               the packages of cpack -G DEB, checked by lintian and
#                     unpacked into a scratch root
#   apt               the same packages installed for real with apt-get install
#                     (root only), consumers built against /usr with no path,
#                     run with no variable; a host package built against them
#                     kept by apt through an upgrade to a rebuild at the next
#                     patch version; all purged again whatever happens
# In a host project the library must build without GoogleTest, CLI11 and
# nlohmann_json, add no test, program or installed file of its own and leave
# the host's cache entries as they were. Every row must print the same texts.
#
#   tests/consumer/run.sh WORKDIR [ROW...]     (default: every row)
set -euo pipefail

rows=(shared static add_subdirectory FetchContent add_subdirectory_install add_subdirectory_static
      FetchContent_static deb apt)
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

# Our own builds: the libraries (and the tool where a row ships it), no tests;
# of the sources in $ours (this tree unless a row says otherwise).
ours=$source_dir
build_ours() {
  local build=$1
  shift
  cmake -S "$ours" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOMBREL_BUILD_TESTS=OFF \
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
# shared-install for a host that installs the shared libraries with its
# program, or static for a host with static libraries that installs them
# with its program.
row_host() {
  local row=$1 how=$2 from=$3 kind=$4 build=$work/$1/build
  rm -rf "$work/$row"
  mkdir -p "$work/$row"
  # No build type: a subproject must not choose one for the host.
  local host=(-G Ninja -DCMAKE_CXX_FLAGS="${warnings[*]}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
              -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON
              -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON --log-level=WARNING)
  [ "$kind" = static ] && host+=(-DBUILD_SHARED_LIBS=OFF)
  [ "$kind" = shared ] || host+=(-DOMBREL_INSTALL=ON -DOMBREL_INSTALL_CONSUMER=ON)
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
  local wanted=(./bin/report-consumer ./share/OmbrelReportServices/catalog/fr/OmbrelReport_msg.catalog)
  [ "$kind" = static ] || wanted+=("$(cd "$work/$row/prefix" && find . -name 'libOmbrelReportServices.so.*.*.*')")
  for file in "${wanted[@]}"; do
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
row_add_subdirectory_install() {
  row_host add_subdirectory_install add_subdirectory "$source_dir" shared-install
}
row_add_subdirectory_static() { row_host add_subdirectory_static add_subdirectory "$source_dir" static; }
row_FetchContent_static() {
  make_source_archive && row_host FetchContent_static FetchContent "$archive" static
}

# The packages of the build folder $1, made once per run: their files in
# deb[COMPONENT] (Runtime, Development, Catalogs, Tool) and their names in
# package[COMPONENT], as the build names them.
declare -A deb=() package=()
make_packages() {
  local build=$1 line component name file
  rm -f "$build"/*.deb
  (cd "$build" && cpack -G DEB >/dev/null)
  deb=() package=()
  while IFS== read -r component name; do
    [ -n "$component" ] || continue
    file=$(find "$build" -maxdepth 1 -name "${name}_*.deb")
    [ -n "$file" ] || fail "cpack made no package $name: $(ls "$build"/*.deb 2>/dev/null)"
    deb[$component]=$file package[$component]=$name
  done <"$build/packaging/debian-packages"
  for component in Runtime Development Catalogs Tool; do
    [ -n "${deb[$component]:-}" ] || fail "the build names no package for $component"
  done
}
usr_packages_made=
make_usr_packages() {
  [ -z "$usr_packages_made" ] || return 0
  build_for_usr
  make_packages "$usr_build"
  usr_packages_made=yes
}

# lintian's notes that may stay, each with its reason in the README.
allowed_info=(binary-has-unneeded-section no-symbols-control-file)

row_deb() {
  make_usr_packages
  local root=$work/deb/root all=("${deb[Runtime]}" "${deb[Development]}" "${deb[Catalogs]}" "${deb[Tool]}")
  rm -rf "$work/deb"
  mkdir -p "$root"
  echo "== lintian"
  command -v lintian >/dev/null || fail "lintian is not installed (./dev deps installs it)"
  lintian --pedantic -I -E "${all[@]}" 2>&1 | grep -v 'running with root privileges' |
    tee "$work/deb/lintian" || true
  ! grep -E '^[EWPX]: ' "$work/deb/lintian" >/dev/null || fail "lintian finds errors, warnings or pedantic tags"
  local tag
  while read -r tag; do
    [[ " ${allowed_info[*]} " == *" $tag "* ]] || fail "lintian notes $tag, which the README does not explain"
  done < <(sed -n 's/^I: [^:]*: \([^ ]*\).*/\1/p' "$work/deb/lintian" | sort -u)

  local soname=${package[Runtime]#libombrelreportservices} version
  version=$(dpkg-deb -f "${deb[Runtime]}" Version)
  for file in "${all[@]}"; do
    echo "== $(basename "$file")"
    dpkg-deb -f "$file" Package Version Architecture Multi-Arch Depends
  done
  # Each package's fields, as NAME=VALUE patterns of dpkg-deb -f.
  local fields=(
    Runtime "Multi-Arch=same"
    Runtime "Depends=${package[Catalogs]} \(>= $version\)"
    Development "Multi-Arch=same"
    Development "Depends=${package[Runtime]} \(= $version\)"
    Catalogs "Architecture=all"
    Catalogs "Multi-Arch=foreign"
    Tool "Depends=${package[Runtime]} \(>= $version\)"
    Tool "Depends=.*${package[Catalogs]} \(>= $version\)"
  )
  local i field pattern
  for ((i = 0; i < ${#fields[@]}; i += 2)); do
    field=${fields[i + 1]%%=*} pattern=${fields[i + 1]#*=}
    dpkg-deb -f "${deb[${fields[i]}]}" "$field" | grep -E "^$pattern" >/dev/null ||
      fail "${package[${fields[i]}]}: $field is not $pattern"
  done
  # Hosts built against this version keep working with every later one of
  # the soname.
  dpkg-deb --ctrl-tarfile "${deb[Runtime]}" | tar -xO ./shlibs >"$work/deb/shlibs"
  for library in libOmbrelReportServices libZORPlatform; do
    grep -qx "$library $soname ${package[Runtime]} (>= $version)" "$work/deb/shlibs" ||
      fail "the shlibs file does not ask for $library $soname at $version or later: $(cat "$work/deb/shlibs")"
  done
  # What each package must hold, as patterns of dpkg-deb -c.
  local holds=(
    Runtime "/usr/lib/.*/libOmbrelReportServices\.so\.$soname -> "
    Runtime "/usr/lib/.*/libZORPlatform\.so\.$soname\."
    Catalogs '/usr/share/OmbrelReportServices/catalog/fr/OmbrelReport_msg\.catalog$'
    Catalogs '/usr/share/OmbrelReportServices/catalog/de/OmbrelReportPage_msg\.catalog$'
    Catalogs '/usr/share/OmbrelReportServices/catalog/en/OmbrelReportDemo_msg\.catalog$'
    Tool '/usr/bin/ombrel-report$'
    Tool '/usr/share/man/man1/ombrel-report\.1\.gz$'
    Tool '/usr/share/bash-completion/completions/ombrel-report$'
    Development '/usr/include/OmbrelReportServices/OmbrelReportServices\.h$'
    Development '/usr/lib/.*/cmake/OmbrelReportServices/OmbrelReportServicesConfig\.cmake$'
    Development '/usr/lib/.*/pkgconfig/OmbrelReportServices\.pc$'
    Development '/usr/lib/.*/libOmbrelReportServices\.so -> '
  )
  for ((i = 0; i < ${#holds[@]}; i += 2)); do
    dpkg-deb -c "${deb[${holds[i]}]}" | grep -E "${holds[i + 1]}" >/dev/null ||
      fail "${package[${holds[i]}]} holds nothing like ${holds[i + 1]}"
  done
  # The runtime holds nothing that does not follow its soname: the
  # libraries of that soname and its own documentation.
  local stray
  stray=$(dpkg-deb -c "${deb[Runtime]}" | awk '$1 !~ /^d/ { print $6 }' |
            grep -vE "^\./usr/lib/[^/]+/lib(OmbrelReportServices|ZORPlatform)\.so\.$soname(\.[0-9.]+)?$" |
            grep -vE "^\./usr/share/doc/${package[Runtime]}/" || true)
  [ -z "$stray" ] || fail "${package[Runtime]} holds files beside its libraries: $stray"
  # Every installed file is in exactly one package.
  local every
  every=$(for file in "${all[@]}"; do dpkg-deb -c "$file" | awk '$1 !~ /^d/ { print $6 }'; done |
            sort | uniq -d)
  [ -z "$every" ] || fail "files in more than one package: $every"
  if command -v apt-get >/dev/null; then
    echo "== apt-get install --simulate"
    apt-get install --simulate "${all[@]}" | grep -E '^Inst ' || fail "apt-get cannot install the packages"
  fi
  for file in "${all[@]}"; do dpkg-deb -x "$file" "$root"; done
  echo "== the packaged tool in the scratch root"
  [ -n "$(run_bare "$root/usr/bin/ombrel-report" get --raw ProgressBarComment0)" ] ||
    fail "the packaged ombrel-report finds no text"
  bash "$here/check_installed.sh" "$root/usr" "$work/deb"
}

# Installing into /usr changes the machine: only as root, only when no
# version of the packages is installed already (it would be replaced, then
# removed), one run at a time, and purged on every way out of the row.
host_package=ombrel-report-services-test-host
apt_packages=()
purge_packages() {
  echo "== apt-get purge ${apt_packages[*]}"
  apt-get purge -y -qq -o DPkg::Lock::Timeout=300 "${apt_packages[@]}" >/dev/null 2>&1 ||
    echo "consumer: apt: apt-get purge ${apt_packages[*]} failed: purge them by hand" >&2
}
is_installed() {
  dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null | grep -qv '^not-installed$'
}
apt_install() {
  local log=$1
  shift
  apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 "$@" >"$log" 2>&1 ||
    { cat "$log"; fail "apt: apt-get install $* failed"; }
}

# A package of a host's own, as a distribution builds one: the consumer
# program $1, its dependencies found by dpkg-shlibdeps from the shlibs of
# the installed library package; written to $2.
make_host_package() {
  local program=$1 out=$2 tree=$work/apt/host-package depends
  rm -rf "$tree"
  mkdir -p "$tree/debian" "$tree/pkg/DEBIAN" "$tree/pkg/usr/bin"
  cp "$program" "$tree/pkg/usr/bin/$host_package"
  : >"$tree/debian/control"
  depends=$(cd "$tree" && dpkg-shlibdeps -O "pkg/usr/bin/$host_package" 2>/dev/null |
              sed -n 's/^shlibs:Depends=//p')
  cat >"$tree/pkg/DEBIAN/control" <<CONTROL
Package: $host_package
Version: 1.0
Architecture: $(dpkg --print-architecture)
Maintainer: OmbrelReportServices developers <maintainers@ombrelreportservices.example>
Depends: $depends
Description: a host built against OmbrelReportServices, for the upgrade check
 Installed and purged again by tests/consumer/run.sh.
CONTROL
  dpkg-deb --root-owner-group --build "$tree/pkg" "$out" >/dev/null
  echo "== $host_package depends on: $depends"
}

# The sources at the next patch version, built and packaged for /usr: the
# release that an upgrade brings. Its packages go to deb[] and package[].
make_next_patch_packages() {
  local tree=$work/apt/next/OmbrelReportServices version next
  rm -rf "$work/apt/next"
  make_source_archive
  mkdir -p "$work/apt/next"
  tar -xzf "$archive" -C "$work/apt/next"
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$usr_build/CMakeCache.txt")
  next=${version%.*}.$((${version##*.} + 1))
  sed -i -E "s/^(project\(OmbrelReportServices VERSION )$version /\1$next /" "$tree/CMakeLists.txt"
  grep -q "VERSION $next " "$tree/CMakeLists.txt" || fail "apt: cannot set the version $next"
  {
    printf 'ombrelreportservices (%s) unstable; urgency=medium\n\n  * A rebuild for the upgrade check.\n\n' "$next"
    printf ' -- %s  %s\n\n' "OmbrelReportServices developers <maintainers@ombrelreportservices.example>" \
      "$(date -R -u)"
    cat "$tree/cmake/debian/changelog"
  } >"$tree/cmake/debian/changelog.new"
  mv "$tree/cmake/debian/changelog.new" "$tree/cmake/debian/changelog"
  echo "== the same sources at version $next"
  ours=$tree build_ours "$work/apt/next/build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
  make_packages "$work/apt/next/build"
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
  make_usr_packages
  local first=("${deb[Runtime]}" "${deb[Development]}" "${deb[Catalogs]}" "${deb[Tool]}")
  apt_packages=("${package[Runtime]}" "${package[Development]}" "${package[Catalogs]}" "${package[Tool]}"
                "$host_package")
  exec 9>/tmp/ombrel-report-services-apt.lock
  flock -w 900 9 || fail "apt: another run holds /tmp/ombrel-report-services-apt.lock"
  local name
  for name in "${apt_packages[@]}"; do
    if is_installed "$name"; then
      fail "apt: $name is on this machine already ($(dpkg-query -W -f='${Version} ${db:Status-Status}' "$name")); this row installs and purges it, so it leaves such a machine alone"
    fi
  done
  trap 'purge_packages' EXIT
  trap 'exit 130' INT TERM
  echo "== apt-get install $(for f in "${first[@]}"; do basename "$f"; done | tr '\n' ' ')"
  apt_install "$work/apt/install.log" "${first[@]}"

  echo "== man -w ombrel-report"
  env -i man -w ombrel-report || fail "apt: man finds no page of ombrel-report"
  [ -n "$(env -i /usr/bin/ombrel-report get --raw ProgressBarComment0)" ] ||
    fail "apt: the installed ombrel-report finds no text"
  # However the loader reached the library (/lib is usr/lib on a merged
  # /usr), one folder: the installed one, and nothing outside /usr.
  local folders
  folders=$(env -i ZOR_CATALOG_DEBUG=1 /usr/bin/ombrel-report get --raw ProgressBarComment0 2>&1 >/dev/null |
              sed -n 's/^ZORMsgCatalog: catalog folders (shipped)://p')
  echo "== the shipped catalog folders:$folders"
  [ "$folders" = " /usr/share/OmbrelReportServices/catalog" ] ||
    fail "apt: the installed library searches$folders"
  echo "== pkg-config --cflags --libs OmbrelReportServices"
  local flags
  flags=$(env -i PATH=/usr/bin:/bin pkg-config --cflags --libs OmbrelReportServices)
  echo "$flags"
  # Plain system paths, which pkg-config leaves out: no -L to come before a
  # host's own, no ../ in the include folder.
  [ "$(echo $flags)" = "-I/usr/include/OmbrelReportServices -lOmbrelReportServices -lZORPlatform" ] ||
    fail "apt: pkg-config gives $flags"
  bash "$here/check_installed.sh" /usr "$work/apt"
  local program
  for program in "$work/apt/cmake/report-consumer" "$work/apt/pkg-config/report-consumer"; do
    ! readelf -d "$program" | grep -E 'RPATH|RUNPATH' || fail "apt: $program has a run path"
  done

  # A host package built against this version, then an upgrade to the next
  # patch release: apt must keep the host, which must still run.
  make_host_package "$work/apt/cmake/report-consumer" "$work/apt/$host_package.deb"
  dpkg-deb -f "$work/apt/$host_package.deb" Depends | grep -q "${package[Runtime]} (>= " ||
    fail "apt: the host package does not depend on ${package[Runtime]} by version or later"
  apt_install "$work/apt/host-install.log" "$work/apt/$host_package.deb"
  local before
  before=$(dpkg-query -W -f='${Version}' "${package[Runtime]}")
  make_next_patch_packages
  local next=("${deb[Runtime]}" "${deb[Development]}" "${deb[Catalogs]}" "${deb[Tool]}")
  echo "== upgrade: apt-get install $(for f in "${next[@]}"; do basename "$f"; done | tr '\n' ' ')"
  apt_install "$work/apt/upgrade.log" "${next[@]}"
  ! grep -E "^Remv |Removing $host_package" "$work/apt/upgrade.log" || fail "apt: the upgrade removed the host"
  is_installed "$host_package" || fail "apt: the upgrade removed $host_package"
  local after
  after=$(dpkg-query -W -f='${Version}' "${package[Runtime]}")
  [ "$after" != "$before" ] || fail "apt: ${package[Runtime]} is still at $before after the upgrade"
  echo "== $host_package after the upgrade from $before to $after"
  [ "$(env -i "/usr/bin/$host_package")" = "$(cat "$work/apt/output")" ] ||
    fail "apt: the host prints other texts after the upgrade"

  purge_packages
  trap - EXIT INT TERM
  exec 9>&-
  for name in "${apt_packages[@]}"; do
    ! is_installed "$name" || fail "apt: $name is still installed after the purge"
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
