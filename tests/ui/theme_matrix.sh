#!/usr/bin/env bash
# The real program under a GTK 2 theme that a desktop gives it, at scales 1
# and 2 (and 3 for the help window): every text whole inside its control and
# readable against its own background, the check boxes and radio buttons as
# under GTK's plain look, what the theme draws at the scale; read over AT-SPI
# and measured on the screen. THEME is one installed for the desktop or one
# of the tests' own in themes/. Runs on a private Xvfb and a private session
# bus, so it needs no display and may run beside other tests.
#   theme_matrix.sh THEME ZORBEL3_BINARY
set -euo pipefail
theme=$1
binary=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
if [[ ! -d /usr/share/themes/$theme/gtk-2.0 && ! -d $here/themes/$theme/gtk-2.0 ]]; then
  echo "the GTK 2 theme $theme is not installed" >&2
  exit 1
fi

source "$here/../../scripts/private-display.sh"
run_on_private_session_bus "$@"
# Room for the widest window at scale 2.
start_private_display 3200x1200

# The theme as a user's ~/.gtkrc-2.0 or the desktop's settings name it; the
# tests' own as a theme the user installed in ~/.themes.
printf 'gtk-theme-name = "%s"\n' "$theme" >"$work/gtkrc"
mkdir -p "$work/home/.themes"
if [[ -d $here/themes/$theme ]]; then ln -s "$here/themes/$theme" "$work/home/.themes/$theme"; fi
export HOME=$work/home GTK2_RC_FILES=$work/gtkrc GTK_MODULES=gail:atk-bridge
# The calculator keeps its files beside itself: a copy in the scratch folder,
# with registers and a history to show.
mkdir "$work/app"
cp "$binary" "$work/app/zorbel3"
printf ' 3.1415926535897931E+0000    pi\r\n-2.7182818284590451E-0012    e\r\n' >"$work/app/zorbel3.RAV"
printf '1+1\n2+2\n3+3\n' >"$work/app/zorbel3.SAV"
/usr/bin/python3 "$here/theme_matrix.py" "$theme" "$work/app/zorbel3"
