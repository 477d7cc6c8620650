#!/usr/bin/env bash
# Takes the README's screenshots under a private Xvfb (no window manager, so
# the pictures show the windows' client areas), on an ordinary screen and
# again at GDK_SCALE=2, as on a double-density one (the -2x files):
#   docs/main-window.png       the main window at its starting size
#   docs/help-window.png       the help window, opened with the help check box
#   docs/main-window-wide.png  the main window widened to its widest and tallest
# and the main window widened under the GTK 2 themes of GNOME's light and dark
# desktops (docs/main-window-adwaita.png, docs/main-window-adwaita-dark.png).
# Usage: scripts/screenshots.sh [BINARY]   (default build/app/zorbel3)
# Needs xvfb, xdotool and python3-xlib (scripts/install-deps.sh test).
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(readlink -f "${1:-build/app/zorbel3}")
[[ -x "$binary" ]] || { echo "no calculator at $binary: run scripts/build.sh first" >&2; exit 1; }
shot() { /usr/bin/python3 scripts/window-shot.py "$@"; }

source scripts/private-display.sh

# Room for the widest window at scale 2: 2660 x 300 from 502, 378.
start_private_display 3200x1200

# A copy in a scratch folder: the calculator keeps its files beside itself.
cp "$binary" "$work/zorbel3"

# shots SCALE SUFFIX: the three pictures of the windows at SCALE.
shots() {
  local scale=$1 suffix=$2 app main help
  (cd "$work" && GTK2_RC_FILES=/dev/null NO_AT_BRIDGE=1 GDK_SCALE=$scale exec ./zorbel3) &
  app=$!
  pids+=($app)
  main=$(timeout 10 xdotool search --sync --onlyvisible --name '^Zorbel 3  Ver' | head -n1)
  sleep 0.3
  shot "$main" "docs/main-window$suffix.png"

  # The help check box sits at 290, 40 in the window's design, 21 x 21.
  xdotool mousemove --window "$main" $((300 * scale)) $((50 * scale)) click 1
  help=$(timeout 10 xdotool search --sync --onlyvisible --name '^Help to Zorbel 3$' | head -n1)
  sleep 0.3
  shot "$help" "docs/help-window$suffix.png"
  xdotool mousemove --window "$main" $((300 * scale)) $((50 * scale)) click 1
  sleep 0.3

  xdotool windowsize "$main" $((1330 * scale)) $((150 * scale))
  sleep 0.5
  shot "$main" "docs/main-window-wide$suffix.png"
  kill $app
  wait $app || true
}

# themed THEME FILE: the widened main window under the GTK 2 theme THEME, as a
# user's ~/.gtkrc-2.0 names it.
themed() {
  local theme=$1 file=$2 app main
  printf 'gtk-theme-name = "%s"\n' "$theme" >"$work/gtkrc"
  (cd "$work" && GTK2_RC_FILES="$work/gtkrc" NO_AT_BRIDGE=1 exec ./zorbel3) &
  app=$!
  pids+=($app)
  main=$(timeout 10 xdotool search --sync --onlyvisible --name '^Zorbel 3  Ver' | head -n1)
  xdotool windowsize "$main" 1330 150
  sleep 0.5
  shot "$main" "$file"
  kill $app
  wait $app || true
}

shots 1 ""
shots 2 "-2x"
themed Adwaita docs/main-window-adwaita.png
themed Adwaita-dark docs/main-window-adwaita-dark.png
echo "wrote docs/main-window{,-2x}.png docs/help-window{,-2x}.png docs/main-window-wide{,-2x}.png" \
  "docs/main-window-adwaita{,-dark}.png"
