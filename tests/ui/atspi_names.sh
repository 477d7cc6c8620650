#!/usr/bin/env bash
# Reads the running calculator over AT-SPI, as a screen reader would: every
# control has a name, the entry line has the focus, every register line is
# named by its register, and the help check box opens the user guide. Runs
# the real program on a private Xvfb and a private session bus, so it needs
# no display and may run beside other tests.
#   atspi_names.sh ZORBEL3_BINARY USER_GUIDE_FILE
set -euo pipefail
binary=$(readlink -f "$1")
guide=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/private-display.sh"
run_on_private_session_bus "$@"

start_private_display

# A copy in a scratch folder: the calculator keeps its files beside itself,
# and reads its registers there: a line of register 1 that is no number.
cp "$binary" "$work/zorbel3"
printf '%s\n' ' 4.2000000000000000E+0001    five' 'no number' '-5.0000000000000000E-0001' >"$work/zorbel3.RAV"
(cd "$work" && GTK_MODULES=gail:atk-bridge exec ./zorbel3) 2>"$work/stderr" &
pids+=($!)
# Give the new window the keyboard focus, as a window manager would.
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Zorbel 3  Ver' | head -n1)
xdotool windowfocus --sync "$window"
/usr/bin/python3 "$here/atspi_names.py" zorbel3 "$guide"
