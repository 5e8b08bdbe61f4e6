#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shell completions of an install tree: the files where bash, zsh and fish look
# for them, and the bash one tried for real: an interactive bash in a private tmux
# server, with bash-completion and the installed file loaded, gets keys typed and Tab
# pressed, and the line or the list it shows is compared.
# Usage: completion_test.sh PREFIX
set -euo pipefail
prefix=$1
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

bash_file=$prefix/share/bash-completion/completions/talvir
for file in "$bash_file" "$prefix/share/zsh/vendor-completions/_talvir" \
            "$prefix/share/fish/vendor_completions.d/talvir.fish"; do
  [ -f "$file" ] || fail "no completion file $file"
done
loader=/usr/share/bash-completion/bash_completion
[ -f "$loader" ] || { echo "FAIL: bash-completion is not installed" >&2; exit 1; }
[ -f "$bash_file" ] || exit 1

work=$(mktemp -d)
server=talvir-completion-$$
cleanup() {
  tmux -L "$server" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/files"
touch "$work/files/plot.png" "$work/files/other.txt"
cat >"$work/rc" <<RC
PS1='> '
source $loader
source $bash_file
RC
export HISTFILE=/dev/null INPUTRC=/dev/null
tmux -L "$server" -f /dev/null new-session -d -s idle -x 150 -y 30 "sleep 600"

# Polls a window until its screen holds the wanted text; false after about 30 s.
screen_of() { tmux -L "$server" capture-pane -p -t "$1"; }
wait_for() {
  local window=$1 pattern=$2
  for _ in $(seq 300); do
    grep -qE -- "$pattern" <<<"$(screen_of "$window")" && return 0
    sleep 0.1
  done
  return 1
}

# One case: a new bash, the text typed, Tab pressed (twice for a list) and then "#",
# which shows where the cursor stands (after the blank that follows a word completed
# whole); then the wanted screen: the command line as completed, or a line of the list.
case_number=0
try() {
  local name=$1 text=$2 tabs=$3 wanted=$4 window
  case_number=$((case_number + 1))
  window=c$case_number
  tmux -L "$server" new-window -d -t idle -n "$window" "bash --noprofile --rcfile $work/rc -i"
  wait_for "$window" '^>' || { fail "$name: bash gave no prompt"; return; }
  tmux -L "$server" send-keys -t "$window" -l "$text"
  for _ in $(seq "$tabs"); do tmux -L "$server" send-keys -t "$window" Tab; done
  tmux -L "$server" send-keys -t "$window" -l "#"
  if wait_for "$window" "$wanted"; then
    echo "ok: $name"
  else
    fail "$name: the screen after '$text' and $tabs Tab does not show /$wanted/:"
    screen_of "$window" | sed '/^$/d' >&2
  fi
  tmux -L "$server" kill-window -t "$window"
}

files=$work/files
#   name                   typed                            Tab  wanted
try "option name"          "talvir --ad"                    1    '^> talvir --adapter=#$'
try "adapter after ="      "talvir --adapter=h"             1    '^> talvir --adapter=herc #$'
try "screen as next word"  "talvir --screen k"              1    '^> talvir --screen kitty #$'
try "all screens"          "talvir --screen="               2    '^auto +kitty +sixel +text +window *$'
try "all adapters"         "talvir --adapter "              2    '^cga +ega +herc +vga *$'
try "file after --png"     "talvir --png $files/pl"         1    "^> talvir --png $files/plot.png #\$"
try "file after --png="    "talvir --png=$files/ot"         1    "^> talvir --png=$files/other.txt #\$"
try "all options"          "talvir -"                       2    '^--adapter= +--help +--png +--screen= +--version +--zoom +-V +-h *$'
try "no file for --zoom"   "talvir --png x --zoom $files/pl" 1   "^> talvir --png x --zoom $files/pl#\$"

[ "$failed" -eq 0 ] && echo "completions in place, bash completes talvir"
exit "$failed"
