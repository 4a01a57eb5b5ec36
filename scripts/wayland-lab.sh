#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A headless Wayland desktop for tests: one compositor (sway, KWin or GNOME Shell) with
# XWayland, a session bus of its own, PipeWire and the desktop's portals, run as an
# unprivileged user, and ended again with every process it started.
#
#   wayland-lab.sh with KIND COMMAND [ARGS...]  start a lab, run COMMAND with LAB_DIR set, end it;
#                                               COMMAND is ended after WORDLOOM_LAB_TIMEOUT s (100)
#   wayland-lab.sh start KIND DIR               start a lab in DIR (DIR/env.sh describes it)
#   wayland-lab.sh run DIR COMMAND...           run a shell command as the lab user, in the lab
#   wayland-lab.sh stop DIR                     end every process of the lab in DIR
#   wayland-lab.sh available KIND               exit 0 when KIND's programs are installed
#
# KIND is sway, kwin or gnome. Started as root, the lab runs as the user "wordloom-lab"
# (created when missing): sway refuses to run as root, and portals check their caller's user.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
lab_user=${WORDLOOM_LAB_USER:-wordloom-lab}
[ "$(id -u)" -eq 0 ] || lab_user=$(id -un)

now() { date +%s%N; }
elapsed() { local ns=$(($(now) - $1)); printf '%d.%02d' $((ns / 1000000000)) $((ns / 10000000 % 100)); }
say() { echo "wayland-lab: $*" >&2; }

as_lab_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$lab_user" -- bash -c "$1"
  else
    bash -c "$1"
  fi
}

# Polls a shell condition (run as the lab user, in the lab) every 50 ms for up to $1 seconds.
wait_until() {
  local seconds=$1 condition=$2
  as_lab_user "source '$dir/env.sh'; for _ in \$(seq $((seconds * 20))); do ( $condition ) >/dev/null 2>&1 && exit 0; sleep 0.05; done; exit 1"
}

ensure_lab_user() {
  [ "$(id -u)" -eq 0 ] || return 0
  id "$lab_user" >/dev/null 2>&1 && return 0
  useradd --system --no-create-home --home-dir /nonexistent --shell /bin/bash "$lab_user"
}

programs_of() {
  case $1 in
  sway) echo "sway Xwayland pipewire wireplumber /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-wlr" ;;
  kwin) echo "kwin_wayland Xwayland pipewire wireplumber /usr/libexec/xdg-desktop-portal /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde" ;;
  gnome) echo "gnome-shell Xwayland pipewire wireplumber /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome" ;;
  *) return 1 ;;
  esac
}

available() {
  local program
  for program in $(programs_of "$1") dbus-daemon python3; do
    command -v "$program" >/dev/null 2>&1 || { say "$1 lab needs $program (scripts/setup.sh installs it)"; return 1; }
  done
}

env_line() { echo "export $*" >>"$dir/env.sh"; }

# What services started by the bus (portals, dconf, the settings daemon) see: set before any
# toolkit client starts, or a portal comes up for the wrong desktop and never answers.
publish_environment() {
  as_lab_user "source '$dir/env.sh'; dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XAUTHORITY \
    XDG_CURRENT_DESKTOP XDG_SESSION_TYPE XDG_RUNTIME_DIR HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME \
    DBUS_SYSTEM_BUS_ADDRESS XDG_DESKTOP_PORTAL_DIR WORDLOOM_LAB PATH" >/dev/null 2>&1
}

# Starts a program of the lab in the background, as the lab user; its output goes to DIR/NAME.log.
launch() {
  local name=$1 command=$2
  as_lab_user "cd '$dir'; source '$dir/env.sh'; setsid $command >'$dir/$name.log' 2>&1 </dev/null & echo \$!" >>"$dir/pids"
}

new_bus() {
  as_lab_user "source '$dir/env.sh'; dbus-daemon --session --fork --print-address=1 --print-pid=1 --address=unix:path=$dir/rt/$1"
}

prepare() {
  local portals=$1
  mkdir -p "$dir/home/.config/wordloom" "$dir/home/Pictures" "$dir/portals" "$dir/bin" "$dir/rt"
  # The lab's own tools, where the lab user can run them whoever owns the source tree.
  cp "$here"/lab/* "$dir/bin/"
  echo '{"onboardingCompletedV11": true}' >"$dir/home/.config/wordloom/defaults.json"
  local portal
  for portal in $portals; do cp "/usr/share/xdg-desktop-portal/portals/$portal.portal" "$dir/portals/"; done
  : >"$dir/pids"
  cat >"$dir/env.sh" <<EOF
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY QT_QPA_PLATFORM SWAYSOCK DBUS_SESSION_BUS_ADDRESS
export WORDLOOM_LAB='$dir' XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR='$dir/rt'
export HOME='$dir/home' XDG_CONFIG_HOME='$dir/home/.config' XDG_DATA_HOME='$dir/home/.local/share'
export XDG_CACHE_HOME='$dir/home/.cache' XDG_DESKTOP_PORTAL_DIR='$dir/portals'
export PATH='$dir/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin'
export NO_AT_BRIDGE=1
EOF
  chmod -R a+rX "$dir"
  chmod 700 "$dir/rt"
  [ "$(id -u)" -ne 0 ] || chown -R "$lab_user:" "$dir"
  local bus
  bus=$(new_bus session)
  echo "$bus" | sed -n 2p >>"$dir/pids"
  env_line "DBUS_SESSION_BUS_ADDRESS='$(echo "$bus" | sed -n 1p)'"
}

# The DISPLAY and XAUTHORITY the compositor gave the XWayland it started.
xwayland_of() {
  local compositor=$1 xwayland
  xwayland=$(pgrep -P "$compositor" -x Xwayland | head -n 1) || return 1
  [ -n "$xwayland" ] || return 1
  xdisplay=$(tr '\0' '\n' <"/proc/$xwayland/cmdline" | grep -m 1 '^:[0-9]')
  xauthority=$(tr '\0' '\n' <"/proc/$xwayland/cmdline" | grep -A 1 -x -- '-auth' | sed -n 2p) || true
  [ -n "$xdisplay" ]
}

wait_for_xwayland() {
  local compositor=$1
  for _ in $(seq 400); do
    xwayland_of "$compositor" && return 0
    sleep 0.05
  done
  say "no XWayland"
  return 1
}

start_portals() {
  launch pipewire pipewire
  launch wireplumber wireplumber
  local asked
  asked=$(now)
  wait_until 40 "gdbus call --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop \
    --method org.freedesktop.DBus.Properties.Get org.freedesktop.portal.Screenshot version" \
    || say "the Screenshot portal did not answer"
  say "portals answered after $(elapsed "$asked") s"
}

start_sway() {
  # The portal exports Screenshot only with an Access backend, which the GTK one provides.
  prepare "wlr gtk"
  cat >"$dir/sway.conf" <<EOF
xwayland enable
output HEADLESS-1 resolution 1280x800
exec_always sh -c 'echo "\$WAYLAND_DISPLAY \$DISPLAY" > $dir/sway.ready'
EOF
  env_line "XDG_CURRENT_DESKTOP=sway"
  publish_environment
  launch sway "env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c '$dir/sway.conf'"
  wait_until 20 "test -s '$dir/sway.ready'" || { say "sway did not start"; return 1; }
  local wayland display
  read -r wayland display <"$dir/sway.ready"
  env_line "WAYLAND_DISPLAY=$wayland DISPLAY=$display SWAYSOCK=\$(echo '$dir'/rt/sway-ipc.*.sock)"
  publish_environment
  # sway starts XWayland on the first X client.
  wait_until 20 "xdpyinfo" || { say "XWayland did not answer"; return 1; }
  # A headless seat has no keyboard, so no window gets the key focus; one held for the lab's
  # lifetime gives it one, as a real seat has.
  launch keyboard "wtype -s 86400000"
  start_portals
}

start_kwin() {
  prepare "kde"
  printf '[Xwayland]\nXwaylandEavesdrops=Combinations\n' >"$dir/home/.config/kwinrc"
  [ "$(id -u)" -ne 0 ] || chown "$lab_user:" "$dir/home/.config/kwinrc"
  env_line "XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5"
  publish_environment
  # The packaged binary carries a file capability that a container may refuse to grant; a
  # plain copy carries none and runs the same.
  cp "$(command -v kwin_wayland)" "$dir/bin/kwin_wayland"
  chmod a+rx "$dir/bin/kwin_wayland"
  # Without these the fake-input and screenshot interfaces are kept for KDE's own programs.
  launch kwin "env KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    '$dir/bin/kwin_wayland' --virtual --xwayland --socket wayland-lab --width 1280 --height 800 --no-lockscreen"
  wait_until 20 "test -S '$dir/rt/wayland-lab'" || { say "KWin did not start"; return 1; }
  wait_for_xwayland "$(tail -n 1 "$dir/pids")"
  env_line "WAYLAND_DISPLAY=wayland-lab DISPLAY=$xdisplay"
  publish_environment
  wait_until 20 "xdpyinfo" || { say "XWayland did not answer"; return 1; }
  start_portals
}

start_gnome() {
  prepare "gnome gtk gnome-shell"
  # Where /run/systemd/seats exists the shell asks logind on the system bus: a private bus
  # without logind lets it carry on headless.
  local system_bus
  system_bus=$(new_bus system)
  echo "$system_bus" | sed -n 2p >>"$dir/pids"
  env_line "DBUS_SYSTEM_BUS_ADDRESS='$(echo "$system_bus" | sed -n 1p)' XDG_CURRENT_DESKTOP=GNOME"
  publish_environment
  launch gnome-shell "gnome-shell --headless --wayland --virtual-monitor 1280x800 --wayland-display wayland-lab"
  wait_until 30 "test -S '$dir/rt/wayland-lab'" || { say "GNOME Shell did not start"; return 1; }
  wait_for_xwayland "$(tail -n 1 "$dir/pids")"
  env_line "WAYLAND_DISPLAY=wayland-lab DISPLAY=$xdisplay XAUTHORITY=$xauthority"
  publish_environment
  wait_until 20 "xdpyinfo" || { say "XWayland did not answer"; return 1; }
  wait_until 30 "grep -q 'GNOME Shell started' '$dir/gnome-shell.log'" || say "GNOME Shell did not say it started"
  # Until a keyboard has typed, the seat has none and clients may not touch the clipboard;
  # one held for the lab's lifetime, then Escape out of the overview the shell opens in.
  launch keyboard "mutter-input.py hold"
  wait_until 10 "test -e '$dir/rt/keyboard.ready'" || say "no virtual keyboard"
  as_lab_user "source '$dir/env.sh'; mutter-input.py key 1" >/dev/null
  start_portals
  # A screenshot without a dialog needs the stored answer the dialog would store.
  as_lab_user "source '$dir/env.sh'; gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
    --object-path /org/freedesktop/impl/portal/PermissionStore \
    --method org.freedesktop.impl.portal.PermissionStore.SetPermission screenshot true screenshot '' \"['yes']\"" >/dev/null
}

start() {
  local kind=$1
  available "$kind"
  ensure_lab_user
  mkdir -p "$2"
  dir=$(cd "$2" && pwd)
  case $dir in /?*/?*) ;; *) say "refusing lab folder '$dir'"; return 2 ;; esac
  local started
  started=$(now)
  "start_$kind" || { stop; return 1; }
  say "$kind ready after $(elapsed "$started") s"
}

# Every process that carries this lab's mark in its environment: what the lab started, and what
# its bus and its compositor started in turn.
lab_processes() {
  local pid
  for pid in $(pgrep -u "$lab_user" 2>/dev/null); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "WORDLOOM_LAB=$dir" && echo "$pid"
  done
  return 0
}

stop() {
  local pids pid
  pids=$( (tac "$dir/pids" 2>/dev/null || true; lab_processes) | sort -u)
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 40); do
    local alive=0
    for pid in $pids; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ $alive -eq 0 ] && break
    sleep 0.05
  done
  for pid in $pids; do kill -9 "$pid" 2>/dev/null || true; done
  # Late children of what was just ended.
  for pid in $(lab_processes); do kill -9 "$pid" 2>/dev/null || true; done
  # An XWayland or GNOME Shell ended by force leaves its displays' locks and sockets in /tmp
  # (GNOME Shell holds two displays). A lock names its holder: once that has gone, or is a
  # zombie nobody has reaped yet, the lock and its socket are stale. Live labs' locks stay.
  local lock holder number
  for lock in /tmp/.X*-lock; do
    [ -f "$lock" ] && [ "$(stat -c %U "$lock" 2>/dev/null)" = "$lab_user" ] || continue
    holder=$(tr -d ' \n' <"$lock" 2>/dev/null)
    for _ in $(seq 40); do
      grep -qs '^[^)]*) [^Z]' "/proc/$holder/stat" || break
      sleep 0.05
    done
    grep -qs '^[^)]*) [^Z]' "/proc/$holder/stat" && continue
    number=${lock#/tmp/.X}
    rm -f "$lock" "/tmp/.X11-unix/X${number%-lock}" 2>/dev/null || true
  done
  # The document portal's file system stays mounted when the portal is ended.
  if grep -q " $dir/rt/doc " /proc/mounts 2>/dev/null; then
    umount -l "$dir/rt/doc" 2>/dev/null || fusermount3 -u -z "$dir/rt/doc" 2>/dev/null || true
  fi
}

case ${1:-} in
with)
  kind=$2
  shift 2
  available "$kind" || exit 77
  dir=$(mktemp -d /tmp/wordloom-lab.XXXXXX)
  chmod 755 "$dir"
  # The test's status is the script's: what the clean-up meets (a process still writing into the
  # folder as it goes) must not turn a pass into a failure.
  trap 'stop || true; rm -rf "$dir" 2>/dev/null || { sleep 0.5; rm -rf "$dir" 2>/dev/null; } || true' EXIT
  trap 'exit 143' TERM INT
  start "$kind" "$dir"
  status=0
  # Ended here rather than by a test runner's own timeout, which would leave the lab running.
  LAB_DIR=$dir LAB_KIND=$kind timeout --kill-after=5 "${WORDLOOM_LAB_TIMEOUT:-100}" "$@" || status=$?
  [ $status -ne 124 ] || say "ended after ${WORDLOOM_LAB_TIMEOUT:-100} s"
  exit $status
  ;;
start) start "$2" "$3" ;;
run)
  dir=$(cd "$2" && pwd)
  shift 2
  as_lab_user "cd '$dir'; source '$dir/env.sh'; $*"
  ;;
stop)
  dir=$(cd "$2" && pwd)
  stop
  ;;
available) available "$2" ;;
*) sed -n 3,13p "$0" >&2; exit 2 ;;
esac
