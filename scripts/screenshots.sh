#!/usr/bin/env bash
# Takes the README's screenshots under a private Xvfb (no window manager, so
# the pictures show the windows' client areas):
#   docs/main-window.png       the main window at its starting size
#   docs/help-window.png       the help window, opened with the help check box
#   docs/main-window-wide.png  the main window widened to 1330 x 150
# Usage: scripts/screenshots.sh [BINARY]   (default build/app/zorbel3)
# Needs xvfb, xdotool and python3-xlib (scripts/install-deps.sh test).
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(readlink -f "${1:-build/app/zorbel3}")
[[ -x "$binary" ]] || { echo "no calculator at $binary: run scripts/build.sh first" >&2; exit 1; }
shot() { /usr/bin/python3 scripts/window-shot.py "$@"; }

source scripts/private-display.sh

start_private_display

# A copy in a scratch folder: the calculator keeps its files beside itself.
cp "$binary" "$work/zorbel3"
(cd "$work" && GTK2_RC_FILES=/dev/null NO_AT_BRIDGE=1 exec ./zorbel3) &
pids+=($!)
main=$(timeout 10 xdotool search --sync --onlyvisible --name '^Zorbel 3  Ver' | head -n1)
sleep 0.3
shot "$main" docs/main-window.png

# The help check box sits at 290, 40 in the window, 21 x 21.
xdotool mousemove --window "$main" 300 50 click 1
help=$(timeout 10 xdotool search --sync --onlyvisible --name '^Help to Zorbel 3$' | head -n1)
sleep 0.3
shot "$help" docs/help-window.png
xdotool mousemove --window "$main" 300 50 click 1
sleep 0.3

xdotool windowsize "$main" 1330 150
sleep 0.5
shot "$main" docs/main-window-wide.png
echo "wrote docs/main-window.png docs/help-window.png docs/main-window-wide.png"
