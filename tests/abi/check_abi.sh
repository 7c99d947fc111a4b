#!/usr/bin/env bash
# Compares the dynamic symbols that the shared libraries export with the
# lists kept beside this script, so that any change of the ABI shows up in
# review as a change of those lists.
#
#   tests/abi/check_abi.sh [--update] [LIBRARY.so...]
#
# With no library given, the two libraries of build/default/lib. The list of
# libNAME.so is tests/abi/NAME.symbols: demangled names, one a line, sorted
# (LC_ALL=C); lines starting with # are comments.
# --update rewrites the lists from the libraries: after an intended change of
# the API, run it on a fresh build and review the diff before committing it.
#
# Besides the comparison, every exported name must be declared in the
# library's public headers (platform/include, OmbrelGeo/include): a symbol
# that no header names is an internal one that escaped hidden visibility.
#
# Left out of the comparison: instantiations of standard library templates
# (their presence varies with the compiler and the optimisation level, and
# their ABI is the standard library's) and what sanitizers and the linker add
# (UBSan's check of indirect calls adds the type information of function types).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

update=0
libs=()
for arg in "$@"; do
  case $arg in
    --update) update=1 ;;
    -h | --help) sed -n '2,20p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "check_abi: unknown option $arg" >&2; exit 2 ;;
    *) libs+=("$arg") ;;
  esac
done
if [ ${#libs[@]} -eq 0 ]; then
  libs=("$root/build/default/lib/libOmbrelReportServices.so" "$root/build/default/lib/libZORPlatform.so")
fi

for tool in nm c++filt diff; do
  command -v "$tool" >/dev/null || { echo "check_abi: $tool is missing (Debian package binutils)" >&2; exit 2; }
done

# The exported symbols of one library, demangled, sorted, one a line.
exported_symbols() {
  nm -D --defined-only "$1" | awk 'NF >= 3 { print $3 }' |
    grep -Ev '^_Z(T[ISVT]|GV)?Z?N?[KVRO]*(St|Sa|Sb|Ss|Si|So|Sd|9__gnu_cxx)' |
    grep -Ev '^_{2,3}(asan|odr_asan|ubsan|tsan|msan|lsan|sanitizer|sancov|start_|stop_)' |
    grep -Ev '^_ZT[IS]F' |
    grep -Ev '^(_init|_fini|_edata|_end|__bss_start)$' |
    c++filt | LC_ALL=C sort -u
}

# The names of symbols that no public header of the library declares: the
# outermost name of each symbol (class, or free function) must be a word of
# the headers. Free operators are named by their operand types, which the
# comparison of the lists covers.
undeclared_names() {
  local headers=$1
  sed -E 's/^((typeinfo name|typeinfo|vtable|VTT|construction vtable|guard variable|(non-)?virtual thunk|covariant return thunk) (for|to) )+//' |
    grep -Ev '^operator' |
    sed -E 's/[:(< ].*$//' | LC_ALL=C sort -u |
    while read -r name; do
      [ -n "$name" ] || continue
      grep -rqw --include='*.h' -- "$name" "$headers" || echo "$name"
    done
}

status=0
for lib in "${libs[@]}"; do
  [ -f "$lib" ] || { echo "check_abi: no library at $lib (build first)" >&2; exit 2; }
  name=$(basename "$lib")
  name=${name#lib}
  name=${name%%.so*}
  case $name in
    ZORPlatform) headers=$root/platform/include ;;
    OmbrelReportServices) headers=$root/OmbrelGeo/include ;;
    *) echo "check_abi: $lib is not one of the project's libraries" >&2; exit 2 ;;
  esac
  expected="$here/$name.symbols"
  actual=$(exported_symbols "$lib")

  undeclared=$(printf '%s\n' "$actual" | undeclared_names "$headers")
  if [ -n "$undeclared" ]; then
    echo "check_abi: lib$name.so exports names that no header of ${headers#"$root"/} declares:" >&2
    printf '  %s\n' $undeclared >&2
    status=1
  fi

  if [ "$update" = 1 ]; then
    {
      echo "# Symbols exported by lib$name.so, demangled and sorted; compared by tests/abi/check_abi.sh."
      echo "# After an intended change of the API: tests/abi/check_abi.sh --update, and review the diff."
      printf '%s\n' "$actual"
    } >"$expected"
    echo "check_abi: wrote $(printf '%s\n' "$actual" | wc -l) symbols of lib$name.so to ${expected#"$root"/}"
    continue
  fi
  [ -f "$expected" ] || { echo "check_abi: no expected list ${expected#"$root"/}; create it with --update" >&2; exit 2; }
  if diff -u --label "expected ${expected#"$root"/}" --label "exported by $lib" \
      <(grep -v '^#' "$expected") <(printf '%s\n' "$actual"); then
    echo "check_abi: lib$name.so exports the $(printf '%s\n' "$actual" | wc -l) expected symbols"
  else
    echo "check_abi: lib$name.so does not export what ${expected#"$root"/} lists (- missing, + new);" \
         "if the change is intended, run tests/abi/check_abi.sh --update and review the diff" >&2
    status=1
  fi
done
exit $status
