#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The SDL2 window module binds every symbol when it loads: each one that none of its own
# libraries has, it takes from the program, so each must be among the program's exports
# (cmake/sdl_module_imports.list). One missing would leave the program without a window.
# Usage: module_imports_test.sh PROGRAM MODULE
set -euo pipefail
program=$1
module=$2
imports=$(LC_ALL=C ldd -r "$module" 2>&1 | sed -n 's/^undefined symbol: \([^[:space:]]*\).*/\1/p' | sort -u)
exports=$(nm -D --defined-only "$program" | awk '{ print $3 }' | sort -u)
[ -n "$imports" ] || { echo "FAIL: the module takes nothing from the program: $module" >&2; exit 1; }
missing=$(comm -23 <(printf '%s\n' "$imports") <(printf '%s\n' "$exports"))
if [ -n "$missing" ]; then
  echo "FAIL: the module needs what the program does not export:" >&2
  c++filt <<<"$missing" >&2
  exit 1
fi
echo "the module's $(wc -l <<<"$imports") imports are all the program's exports"
