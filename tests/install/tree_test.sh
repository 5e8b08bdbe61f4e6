#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The install tree: `cmake --install` of a build into a temporary prefix puts the
# program and its window module (which the installed program finds: SDL's dummy driver
# is a display for it), a manual page that renders without warnings, a valid desktop entry, the
# icons (PNG images of their sizes), the licence and NEWS, and shell completions that
# work (completion_test.sh) where the desktop, man and the shells look for them.
# Usage: tree_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

[ -x "$prefix/bin/talvir" ] || fail "no program in bin/"
version=$("$prefix/bin/talvir" --version | head -1)
[ "$version" = "TALVIR 1.0" ] || fail "the installed program says: $version"

module=$(find "$prefix" -path '*/lib*/talvir/talvir-sdl.so')
[ -n "$module" ] || fail "no window module in the library folder's talvir/"
session=$(printf '\n' | env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy TALVIR_HISTORY=0 \
          "$prefix/bin/talvir" 2>&1) || fail "the installed program's session ended with $?"
grep -qF "* Hardware grafico disponibile" <<<"$session" ||
  fail "the installed program has no window with SDL's dummy driver: $session"

entry="$prefix/share/applications/talvir.desktop"
if [ -f "$entry" ]; then
  report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
  grep -qx 'Terminal=true' "$entry" || fail "the desktop entry does not ask for a terminal"
  grep -qx 'Exec=talvir' "$entry" || fail "the desktop entry does not start talvir"
else
  fail "no desktop entry"
fi

page="$prefix/share/man/man1/talvir.1"
if [ -f "$page" ]; then
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man reports: $warnings"
  text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
  for section in SYNOPSIS OPTIONS KEYS "FUNCTION SYNTAX" FILES ENVIRONMENT "EXIT STATUS" \
                 EXAMPLES "SEE ALSO" BUGS AUTHORS COPYRIGHT; do
    grep -q "^$section" <<<"$text" || fail "the manual page has no $section section"
  done
else
  fail "no manual page"
fi

for size in 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/talvir.png"
  shape=$(identify -format '%m %wx%h' "$icon" 2>&1) || shape="unreadable: $shape"
  [ "$shape" = "PNG ${size}x${size}" ] || fail "icon $icon: $shape"
done

for file in LICENSE NEWS; do
  [ -f "$prefix/share/doc/talvir/$file" ] || fail "no $file in share/doc/talvir"
done

"$(dirname "$0")/completion_test.sh" "$prefix" || fail "the shell completions"

[ "$failed" -eq 0 ] && echo "install tree complete"
exit "$failed"
