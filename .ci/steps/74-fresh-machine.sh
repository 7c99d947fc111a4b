#!/usr/bin/env bash
# ./dev run on a fresh Debian 12 machine: a minimal system made with
# debootstrap (no compiler, no CMake), the sources copied in, and ./dev run
# started there as root with an empty environment, in a mount namespace of
# its own (its /proc and /dev go with it). Its real apt-get installs what
# is missing. Its standard output must be exactly the README's block, the
# packages it installs only those of the main job, and apt's configuration
# unchanged; a second run installs nothing and prints the same.
#
#   .ci/steps/74-fresh-machine.sh [WORKDIR]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

[ "$(id -u)" -eq 0 ] || { echo "fresh machine: skipped, not root"; exit 0; }
command -v debootstrap >/dev/null || { echo "fresh machine: debootstrap is missing (./dev deps)" >&2; exit 1; }
work=${1:-$(mktemp -d "${TMPDIR:-/tmp}/ombrel-fresh.XXXXXX")}
root=$work/root
fail() {
  echo "fresh machine: $*" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# The mirror of this machine's apt, else Debian's own.
mirror=$(sed -n 's/^URIs: *\([^ ]*debian\)$/\1/p; s/^deb \(http[^ ]*debian\) bookworm .*/\1/p' \
           /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null | head -n 1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
echo "== debootstrap --variant=minbase bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 40 "$work/debootstrap.log"; fail "debootstrap failed"; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
packages_before=$(chroot "$root" dpkg-query -W -f='${Package}\n' | sort)

mkdir -p "$root/src"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$root/src"
rm -rf "$root/src/build"

cmake -DREADME=README.md -DOUT_DIR="$work/readme" -P tests/readme/extract.cmake
expected=$work/readme/main_job.expected

# ./dev run inside the fresh system, standard output and error apart.
run_fresh() {
  unshare --mount --fork bash -c '
    set -e
    mount --make-rprivate /
    mount -t proc proc "$1/proc"
    mount --rbind /dev "$1/dev"
    exec chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb \
      ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
      bash -c "cd /src && ./dev run"' fresh "$root" >"$work/$1.out" 2>"$work/$1.err"
}

echo "== ./dev run, the first time"
run_fresh first || { cat "$work/first.err"; fail "./dev run failed"; }
cat "$work/first.err"
diff "$expected" "$work/first.out" || fail "the first ./dev run printed other than the README's block"
grep -q "apt's output: build/dev-apt.log" "$work/first.err" || fail "./dev run does not name apt's log"

# Only the main job's packages (and what they depend on) came.
packages_after=$(chroot "$root" dpkg-query -W -f='${Package} ${db:Status-Status}\n' |
                   awk '$2 == "installed" { print $1 }' | sort)
new=$(comm -13 <(echo "$packages_before") <(echo "$packages_after"))
manual=$(chroot "$root" apt-mark showmanual | sort)
for package in $(comm -12 <(echo "$new") <(echo "$manual")); do
  grep -qx "  $package" <(sed -n '/^RUN_PACKAGES=(/,/^)/p' dev | tr ' ' '\n' | sed 's/^/  /') ||
    fail "./dev run installed $package, which the main job does not need"
done
for package in clang lintian valgrind qemu-user libgtest-dev g++-s390x-linux-gnu debootstrap; do
  ! grep -qx "$package" <(echo "$new") || fail "./dev run installed $package"
done
[ -z "$(chroot "$root" dpkg --print-foreign-architectures)" ] ||
  fail "./dev run added an architecture to apt"
echo "== installed by ./dev run: $(echo "$new" | wc -l) packages, asked for: $(comm -12 <(echo "$new") <(echo "$manual") | tr '\n' ' ')"

echo "== ./dev run, the second time"
run_fresh second || { cat "$work/second.err"; fail "the second ./dev run failed"; }
diff "$expected" "$work/second.out" || fail "the second ./dev run printed other than the README's block"
! grep -q 'installing' "$work/second.err" || fail "the second ./dev run installed packages again"
echo "fresh machine: ./dev run prints the README's block, and only it"
