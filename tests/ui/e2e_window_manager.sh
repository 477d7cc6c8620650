#!/usr/bin/env bash
# The real program under a desktop's window manager: the main window kept
# above and within its size limits, the help window minimised, moved to
# another desktop and closed by the window manager and brought back by the
# help box, the register panel by keyboard, and the files saved when the
# window manager closes the main window. Runs a copy of the program in a
# scratch folder on a private Xvfb and a private session bus, so it needs no
# display and may run beside other tests.
#   e2e_window_manager.sh openbox|xfwm4|metacity ZORBEL3_BINARY
set -euo pipefail
wm=$1
binary=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)

case "$wm" in
  openbox) command=(openbox --sm-disable) ;;
  xfwm4) command=(xfwm4 --compositor=off --sm-client-disable) ;;
  metacity) command=(metacity --sm-disable) ;;
  *) echo "unknown window manager $wm" >&2; exit 2 ;;
esac

source "$here/../../scripts/private-display.sh"
run_on_private_session_bus "$@"

start_private_display
# xfwm4 reads its settings from xfconf, which the session bus starts;
# metacity from GSettings, kept in memory here. Neither needs AT-SPI.
GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 "${command[@]}" >"$work/wm.log" 2>&1 &
pids+=($!)

# The calculator keeps its files beside itself: a copy in the scratch folder.
mkdir "$work/app"
cp "$binary" "$work/app/zorbel3"
export GTK_MODULES=gail:atk-bridge
if ! /usr/bin/python3 "$here/e2e_window_manager.py" "$wm" "$work/app/zorbel3"; then
  echo "--- what $wm wrote:" >&2
  cat "$work/wm.log" >&2
  exit 1
fi
echo "e2e: the windows under $wm passed"
