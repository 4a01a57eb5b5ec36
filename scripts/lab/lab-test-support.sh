# SPDX-License-Identifier: MIT
# What the Wayland lab tests share; sourced by a test that scripts/wayland-lab.sh `with` runs,
# so LAB_DIR and LAB_KIND are set. Commands in the lab run as the lab user.
lab_script=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/wayland-lab.sh

in_lab() { "$lab_script" run "$LAB_DIR" "$@"; }

fail() {
  echo "FAIL ($LAB_KIND): $*" >&2
  for log in "$LAB_DIR"/home/*.log; do
    [ -e "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

# Polls a shell condition in the lab every 100 ms for up to $1 seconds.
lab_wait() {
  local seconds=$1
  shift
  in_lab "for _ in \$(seq $((seconds * 10))); do ( $* ) >/dev/null 2>&1 && exit 0; sleep 0.1; done; exit 1"
}

# Puts a program of the build where the lab user may run it.
install_in_lab() {
  cp "$1" "$LAB_DIR/bin/"
  chmod a+rx "$LAB_DIR/bin/$(basename "$1")"
}

# A native window with the focus: TITLE ENTRY-TEXT [LABEL-TEXT]; its reports go to HOME/window.log.
open_native_window() {
  in_lab "setsid native-window.py $(printf '%q ' "$@") >\$HOME/window.log 2>&1 </dev/null &"
  lab_wait 20 "grep -q '^focus in' \$HOME/window.log" || fail "the native window did not get the focus"
}

# Another Wayland program copies TEXT; it stays behind to serve it, so its output is kept apart.
copy_in_lab() {
  in_lab "wl-copy -- $(printf '%q' "$1") >/dev/null 2>>\$HOME/wl-copy.log" || fail "wl-copy could not copy '$1'"
}

# The running Wordloom that later starts hand their requests to. WORDLOOM_CLIPBOARD=x11 and
# WORDLOOM_SCREENS=x11 in the test's environment keep it to XWayland's services.
start_wordloom() {
  in_lab "WORDLOOM_CLIPBOARD=${WORDLOOM_CLIPBOARD:-} WORDLOOM_SCREENS=${WORDLOOM_SCREENS:-} setsid wordloom >\$HOME/wordloom.log 2>&1 </dev/null &"
  lab_wait 20 "test -S \$XDG_RUNTIME_DIR/org.wordloom.Wordloom.socket" || fail "Wordloom did not start"
}
