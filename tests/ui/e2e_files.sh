#!/usr/bin/env bash
# A person's two sessions with the real program: types expressions, stores
# and names a register, closes the window, starts the program again and finds
# the history and the registers back; then the display goes away under a
# third run, which still saves. Runs a copy of the program in a scratch
# folder on a private Xvfb and a private session bus (for AT-SPI), so it
# needs no display and may run beside other tests.
#   e2e_files.sh ZORBEL3_BINARY
set -euo pipefail
binary=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/private-display.sh"
run_on_private_session_bus "$@"

start_private_display
export GTK_MODULES=gail:atk-bridge

# The calculator keeps its files beside itself: a copy in the scratch folder.
mkdir "$work/app"
cp "$binary" "$work/app/zorbel3"
/usr/bin/python3 "$here/e2e_files.py" "$work/app/zorbel3"

# The X server ends under a running program, as at a logout: it still saves.
printf '1+1\r\n' >"$work/app/zorbel3.SAV"
(cd / && exec "$work/app/zorbel3") 2>"$work/stderr" &
app=$!
pids+=($app)
timeout 10 xdotool search --sync --onlyvisible --name '^Zorbel 3  Ver' >/dev/null
kill "$xvfb"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$app" 2>/dev/null; then echo "the program runs on without its display" >&2; exit 1; fi
wait "$app" || { echo "the program ended with status $? without its display" >&2; cat "$work/stderr" >&2; exit 1; }
[[ "$(cat "$work/app/zorbel3.SAV")" == "1+1" && $(wc -c <"$work/app/zorbel3.SAV") == 4 ]] ||
  { echo "the history was not saved when the display went" >&2; exit 1; }
echo "e2e: 2 sessions and a lost display passed"
