#!/usr/bin/env bash
# The real program under a GTK 2 theme that a desktop gives it, at scales 1
# and 2: every text whole inside its control and readable against its own
# background, read over AT-SPI and measured on the screen. Runs on a private
# Xvfb and a private session bus, so it needs no display and may run beside
# other tests.
#   theme_matrix.sh THEME ZORBEL3_BINARY
set -euo pipefail
theme=$1
binary=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
[[ -d /usr/share/themes/$theme/gtk-2.0 ]] || { echo "the GTK 2 theme $theme is not installed" >&2; exit 1; }

source "$here/../../scripts/private-display.sh"
run_on_private_session_bus "$@"
# Room for the widest window at scale 2.
start_private_display 3200x1200

# The theme as a user's ~/.gtkrc-2.0 or the desktop's settings name it.
printf 'gtk-theme-name = "%s"\n' "$theme" >"$work/gtkrc"
export GTK2_RC_FILES=$work/gtkrc GTK_MODULES=gail:atk-bridge
# The calculator keeps its files beside itself: a copy in the scratch folder,
# with registers to show.
mkdir "$work/app"
cp "$binary" "$work/app/zorbel3"
printf ' 3.1415926535897931E+0000    pi\r\n-2.7182818284590451E-0012    e\r\n' >"$work/app/zorbel3.RAV"
/usr/bin/python3 "$here/theme_matrix.py" "$theme" "$work/app/zorbel3"
