#!/usr/bin/env bash
# Starts Quorvel the way the README tells a newcomer to, `./scripts/start` from the checkout, on
# the X server and window manager this test runs under; waits for the main window to be shown,
# quits with Ctrl+Q typed on the keyboard and expects a clean exit. The build is made before the
# tests run: the script must build nothing and install nothing (apt-get and sudo are replaced by
# stand-ins that fail the test when called).
# Usage: start_script_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$1
export QUORVEL_BUILD_DIR=$2

work=$(mktemp -d)
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; echo "--- output of ./scripts/start:"; cat "$work/out" 2>/dev/null; exit 1; }

mkdir "$work/bin"
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/installs"\nexit 1\n' "$tool" "$work" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done

# As on a user's desktop: the platform Qt picks for the display, nothing forced.
unset QT_QPA_PLATFORM
cd "$source_dir" || fail "no checkout at $source_dir"
PATH="$work/bin:$PATH" ./scripts/start >"$work/out" 2>&1 &
app_pid=$!

# The main window: a top-level Quorvel window that is mapped on screen.
main_window=""
for _ in $(seq 1200); do
  kill -0 "$app_pid" 2>/dev/null || fail "./scripts/start ended before a window was shown"
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/\("quorvel" "Quorvel"\)/ {print $1}'); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      main_window=$id
      break 2
    fi
  done
  sleep 0.1
done
[ -n "$main_window" ] || fail "no Quorvel window was shown within 120 s"
[ -e "$work/installs" ] && fail "it tried to install: $(cat "$work/installs")"
grep -q 'ninja: no work to do' "$work/out" || fail "it built something, though the build was up to date"

# Ctrl+Q pressed on the focused main window, through the X test extension.
python3 - "$main_window" <<'PY' || fail "could not type Ctrl+Q"
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XStringToKeysym.restype = ctypes.c_ulong
display = ctypes.c_void_p(x11.XOpenDisplay(None))
if not display:
    sys.exit(1)
window = ctypes.c_ulong(int(sys.argv[1], 16))
x11.XSetInputFocus(display, window, 1, 0)
x11.XSync(display, 0)
def key(name, down):
    code = x11.XKeysymToKeycode(display, ctypes.c_ulong(x11.XStringToKeysym(name.encode())))
    xtst.XTestFakeKeyEvent(display, code, down, 0)
    x11.XSync(display, 0)
for name, down in (("Control_L", 1), ("q", 1), ("q", 0), ("Control_L", 0)):
    key(name, down)
x11.XCloseDisplay(display)
PY

for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "Quorvel did not quit within 10 s of Ctrl+Q"
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "Quorvel quit with status $status"
echo "The main window was shown by ./scripts/start and Quorvel quit cleanly."
