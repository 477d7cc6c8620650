#!/usr/bin/env bash
# The borders of a field, the buttons, the register list and a group's frame
# measured on the screen at scales 1, 2 and 3: two pixels at 1, four at 2,
# six at 3. Runs the real program on a private Xvfb and a private session
# bus, so it needs no display and may run beside other tests.
#   border_widths.sh ZORBEL3_BINARY
set -euo pipefail
binary=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/private-display.sh"
run_on_private_session_bus "$@"
start_private_display 3200x1200

mkdir "$work/app"
cp "$binary" "$work/app/zorbel3"
export GTK2_RC_FILES=/dev/null GTK_MODULES=gail:atk-bridge
/usr/bin/python3 "$here/border_widths.py" "$work/app/zorbel3"
