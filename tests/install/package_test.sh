#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package: built twice by tools/package from clean build folders, the two
# bit-identical; lintian --pedantic with every tag shown says nothing; then installed with
# apt-get into clean Debian roots (copies of ones made once by debootstrap and kept under
# build/): the release the package is built on, and on Debian 12 also Debian 13. In
# each the program answers --version, runs a piped session and writes a PNG, and the
# manual page, desktop entry, icon, completions and copyright are in place.
# Needs root (chroot, mount) and Debian's mirror.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing into a Debian root needs root" >&2
  exit 77
fi

# The releases whose roots the package goes into: the one it is built on and the later
# ones of those that this test knows.
host=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case "$host" in
  bookworm) releases=(bookworm trixie) ;;
  trixie) releases=(trixie) ;;
  *) fail "Debian 12 (bookworm) or 13 (trixie) expected, not '$host'" ;;
esac

# The mirror that the host's apt uses, Debian's own when none is named.
mirror() {
  local uri
  uri=$(grep -hoE '^URIs: *[^ ]+/debian/?$' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1 |
        sed 's/^URIs: *//') || true
  [ -n "$uri" ] ||
    uri=$(grep -hoE '^deb +[^ ]+/debian/? ' /etc/apt/sources.list 2>/dev/null | head -1 | awk '{print $2}') || true
  echo "${uri:-http://deb.debian.org/debian}"
}

# A clean root of a release, made once and kept.
make_root() {
  local release=$1 cache="$source_dir/build/debian-$1-root"
  [ -e "$cache.complete" ] && [ -d "$cache" ] && return
  rm -rf --one-file-system "$cache.partial"
  debootstrap --variant=minbase "$release" "$cache.partial" "$(mirror)" >"$cache.log" 2>&1 ||
    fail "debootstrap of $release failed, see $cache.log"
  rm -rf --one-file-system "$cache"
  mv "$cache.partial" "$cache"
  touch "$cache.complete"
}

# Two builds from clean folders: the same bytes.
package=$source_dir/build/package
rm -rf "$package"
deb=$("$source_dir/tools/package" | tail -1)
[ -f "$deb" ] || fail "tools/package printed no package: $deb"
first=$(sha256sum <"$deb")
rm -rf "$package"
"$source_dir/tools/package" >/dev/null
second=$(sha256sum <"$deb")
[ "$first" = "$second" ] || fail "two builds of the package differ: ${first%% *} and ${second%% *}"
echo "package: $deb, sha256 ${first%% *} in both builds"

# Its files carry the builder's SOURCE_DATE_EPOCH, else the commit's time.
expected=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || true)}
if [ -n "$expected" ]; then
  stamps=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --numeric-owner --full-time |
           awk '{ print $4 "T" $5 }' | sort -u)
  [ "$stamps" = "$(date -u -d "@$expected" +%Y-%m-%dT%H:%M:%S)" ] ||
    fail "the package's times are not $expected: $stamps"
fi

# The window module's libraries are the package's dependencies too.
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libsdl2-2\.0-0' <<<"$depends" || fail "the package does not depend on libsdl2: $depends"

report=$(lintian --pedantic -I "$deb" 2>/dev/null) || fail "lintian failed: $report"
[ -z "$report" ] || fail "lintian --pedantic -I reports: $report"

work=$(mktemp -d "$source_dir/build/clean-root.XXXXXX")
root=
cleanup() {
  if [ -n "$root" ]; then
    umount "$root/proc" 2>/dev/null || true
    mountpoint -q "$root/proc" && return        # never remove below a mount
  fi
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }

# The package installed into a clean root of a release, and tried there.
try_in() {
  local release=$1
  make_root "$release"
  root="$work/$release"
  cp -a "$source_dir/build/debian-$release-root" "$root"
  mount -t proc proc "$root/proc"
  cp "$deb" "$root/tmp/"
  in_root apt-get update -qq || fail "apt-get update in the clean $release root"
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install of the package on $release"; }

  local version session text file
  version=$(in_root talvir --version | head -1)
  [ "$version" = "TALVIR 1.0" ] || fail "talvir --version on $release said: $version"

  # A refused function, then the empty function that ends the program.
  session=$(printf 'sin(\n\n\n' | in_root env SDL_VIDEODRIVER=dummy talvir) ||
    fail "the piped session on $release ended with $?"
  for text in "* Hardware grafico disponibile" "Errore: Errore di sintassi nella funzione." \
              "Grazie per aver utilizzato questo programma !"; do
    grep -qF -- "$text" <<<"$session" || fail "the piped session on $release did not say: $text"
  done

  in_root talvir --png /tmp/sin.png --zoom 50 'sin(x)' || fail "talvir --png in the clean $release root"
  [ "$(head -c 8 "$root/tmp/sin.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
    fail "the --png output on $release is no PNG"
  for file in "usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/talvir/talvir-sdl.so" \
              usr/share/man/man1/talvir.1.gz usr/share/applications/talvir.desktop \
              usr/share/icons/hicolor/48x48/apps/talvir.png usr/share/doc/talvir/copyright \
              usr/share/doc/talvir/changelog.gz usr/share/doc/talvir/changelog.Debian.gz \
              usr/share/bash-completion/completions/talvir usr/share/zsh/vendor-completions/_talvir \
              usr/share/fish/vendor_completions.d/talvir.fish; do
    [ -f "$root/$file" ] || fail "the package did not install /$file on $release"
  done
  umount "$root/proc"
  rm -rf --one-file-system "$root"
  root=
  echo "package installed and ran in a clean $release root"
}

for release in "${releases[@]}"; do try_in "$release"; done
