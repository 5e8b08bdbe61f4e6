#!/usr/bin/env bash
# The Debian package: built by tools/package, lintian with no error, then installed with
# apt-get into a clean Debian 12 root (a copy of one made once by debootstrap and kept
# under build/), where the program answers --version, runs a piped session and writes
# a PNG. Needs root (chroot, mount) and Debian's mirror.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
cache="$source_dir/build/debian-bookworm-root"

fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing into a Debian root needs root" >&2
  exit 77
fi

# The mirror that the host's apt uses, Debian's own when none is named.
mirror() {
  local uri
  uri=$(grep -hoE '^URIs: *[^ ]+/debian/?$' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1 |
        sed 's/^URIs: *//') || true
  echo "${uri:-http://deb.debian.org/debian}"
}

make_root() {
  [ -e "$cache.complete" ] && [ -d "$cache" ] && return
  rm -rf "$cache.partial"
  debootstrap --variant=minbase bookworm "$cache.partial" "$(mirror)" >"$cache.log" 2>&1 ||
    fail "debootstrap failed, see $cache.log"
  rm -rf "$cache"
  mv "$cache.partial" "$cache"
  touch "$cache.complete"
}

deb=$("$source_dir/tools/package" | tail -1)
[ -f "$deb" ] || fail "tools/package printed no package: $deb"
echo "package: $deb"
lintian --fail-on error "$deb" || fail "lintian reports errors"

make_root
work=$(mktemp -d "$source_dir/build/clean-root.XXXXXX")
root="$work/root"
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -a "$cache" "$root"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
in_root apt-get update -qq || fail "apt-get update in the clean root"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install of the package"; }

version=$(in_root talvir --version | head -1)
[ "$version" = "TALVIR 1.0" ] || fail "talvir --version said: $version"

# A refused function, then the empty function that ends the program.
session=$(printf 'sin(\n\n\n' | in_root env SDL_VIDEODRIVER=dummy talvir) ||
  fail "the piped session ended with $?"
for text in "* Hardware grafico disponibile" "Errore: Errore di sintassi nella funzione." \
            "Grazie per aver utilizzato questo programma !"; do
  grep -qF -- "$text" <<<"$session" || fail "the piped session did not say: $text"
done

in_root talvir --png /tmp/sin.png --zoom 50 'sin(x)' || fail "talvir --png in the clean root"
[ "$(head -c 8 "$root/tmp/sin.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
  fail "the --png output is no PNG"
for file in usr/share/man/man1/talvir.1.gz usr/share/applications/talvir.desktop \
            usr/share/icons/hicolor/48x48/apps/talvir.png usr/share/doc/talvir/copyright; do
  [ -f "$root/$file" ] || fail "the package did not install /$file"
done
echo "package installed and ran in a clean Debian 12 root"
