#!/usr/bin/env bash
# The real program under a desktop's window manager: the main window kept
# above and within its size limits, the help window taking the focus when
# the help box opens it, minimised, moved to another desktop and closed by
# the window manager and brought back by the help box, the register panel
# by keyboard, and the files saved when the window manager closes the main
# window. Runs a copy of the program in a
# scratch folder on a private Xvfb and a private session bus, so it needs no
# display and may run beside other tests; for mutter, GNOME on Wayland, on
# the Xwayland of a headless mutter instead.
#   e2e_window_manager.sh openbox|xfwm4|metacity|mutter ZORBEL3_BINARY [SCRIPT]
# SCRIPT, e2e_window_manager.py unless given, is what drives the program.
set -euo pipefail
wm=$1
binary=$(readlink -f "$2")
script=${3:-e2e_window_manager.py}
here=$(cd "$(dirname "$0")" && pwd)

case "$wm" in
  openbox) command=(openbox --sm-disable) ;;
  xfwm4) command=(xfwm4 --compositor=off --sm-client-disable) ;;
  metacity) command=(metacity --sm-disable) ;;
  mutter) ;;
  *) echo "unknown window manager $wm" >&2; exit 2 ;;
esac

source "$here/../../scripts/private-display.sh"
run_on_private_session_bus "$@"

# xfwm4 reads its settings from xfconf, which the session bus starts;
# metacity and mutter from GSettings, kept in memory here. None needs AT-SPI.
export GSETTINGS_BACKEND=memory
if [[ $wm == mutter ]]; then
  NO_AT_BRIDGE=1 start_private_wayland_session
  ln -s "$work/mutter.log" "$work/wm.log"
else
  start_private_display
  NO_AT_BRIDGE=1 "${command[@]}" >"$work/wm.log" 2>&1 &
  pids+=($!)
fi

# The calculator keeps its files beside itself: a copy in the scratch folder.
mkdir "$work/app"
cp "$binary" "$work/app/zorbel3"
export GTK_MODULES=gail:atk-bridge
if ! /usr/bin/python3 "$here/$script" "$wm" "$work/app/zorbel3"; then
  echo "--- what $wm wrote:" >&2
  cat "$work/wm.log" >&2
  exit 1
fi
echo "e2e: $script under $wm passed"
