#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the checkout carries the licence's SPDX line near its top (after a
# shebang or a completion's first line): C and C++ sources and headers, CMake files,
# scripts, the manual page and the web page's files. Skipped outside a git checkout.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
git -C "$root" rev-parse --git-dir >/dev/null 2>&1 || { echo "skipped: not a git checkout" >&2; exit 77; }
cd "$root"
missing=0
while IFS= read -r file; do
  [ -f "$file" ] || continue
  head -3 "$file" | grep -q 'SPDX-License-Identifier: MIT' && continue
  echo "no SPDX-License-Identifier line at the top of $file" >&2
  missing=1
done < <(git ls-files '*.cpp' '*.h' '*.c' '*.h.in' '*.cmake' 'CMakeLists.txt' '*/CMakeLists.txt' \
           '*.sh' '*.1' 'share/completions/*' 'tools/*' 'bench/run' 'bench/terminal_latency' '.ci/run' \
           '*.js' '*.mjs' '*.css' '*.html' |
         grep -v -E '\.(png|json)$')
exit $missing
