#!/usr/bin/env bash
# Runs a GUI test program as on a user's desktop: on an X server of its own (Xvfb, on the
# first free display number, 1366x768, or the screen QUORVEL_TEST_SCREEN names, "1024x600x24")
# with a window manager (openbox). Exits 77, which CTest reports as skipped, only when the X
# server cannot start.
# Usage: [QUORVEL_TEST_SCREEN=WxHxD] run_under_window_manager.sh PROGRAM [ARGUMENTS...]
set -uo pipefail

skip() { echo "SKIPPED: $*"; exit 77; }

command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/install-deps installs it)"
for tool in openbox xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid="" wm_pid=""
cleanup() {
  # A test that held the window manager still and failed before letting it go leaves it stopped.
  [ -n "$wm_pid" ] && kill -CONT "$wm_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to the file once it accepts clients.
# Two servers started at once (tests run in parallel) can be handed the same number, and the
# loser exits: the X server and the window manager are started again, a few times at most.
start_xvfb() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "${QUORVEL_TEST_SCREEN:-1366x768x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] && kill -0 "$xvfb_pid" 2>/dev/null
}

# Starts openbox and waits until it runs: it announces itself on the root window while it is
# still starting, and a window mapped then is taken as one that was there before it, never
# given the keyboard. Openbox runs the --startup command once it has started.
start_openbox() {
  mkdir -p "$work/config/openbox"
  rm -f "$work/openbox.running"
  XDG_CONFIG_HOME="$work/config" openbox --sm-disable --startup "touch '$work/openbox.running'" \
    >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 600); do
    [ -e "$work/openbox.running" ] && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
      && return 0
    kill -0 "$wm_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

stop_servers() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  wm_pid="" xvfb_pid=""
}

xvfb_started=""
for attempt in 1 2 3; do
  if start_xvfb; then
    xvfb_started=yes
    export DISPLAY=":$(head -n 1 "$work/display")"
    start_openbox && break
  fi
  stop_servers
done
[ -n "$xvfb_started" ] || skip "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
if [ -z "$wm_pid" ]; then
  echo "openbox did not start on ${DISPLAY:-no display}: $(tail -n 3 "$work/openbox.log")"
  exit 1
fi

mkdir -m 700 "$work/runtime"
echo "Running on $DISPLAY under openbox: $*"
# The window manager's process, for the tests that hold it still as a busy machine does.
QUORVEL_TEST_WINDOW_MANAGER_PID=$wm_pid QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" "$@"
status=$?
exit "$status"
