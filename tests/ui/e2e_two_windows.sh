#!/usr/bin/env bash
# Two windows of one user and odd files with the real program: see
# e2e_two_windows.py. On a private Xvfb and a private session bus (for
# AT-SPI), so it needs no display and may run beside other tests.
#   e2e_two_windows.sh ZORBEL3_BINARY
set -euo pipefail
binary=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/private-display.sh"
run_on_private_session_bus "$@"

start_private_display
export GTK_MODULES=gail:atk-bridge
/usr/bin/python3 "$here/e2e_two_windows.py" "$binary"
echo "e2e: two windows, an unreadable history, a link to a FIFO and a cut-off save passed"
