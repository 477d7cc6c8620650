#!/usr/bin/env bash
# What a blind user hears: the real program under the Orca screen reader,
# worked with the keyboard only, on a private Xvfb and a private session bus,
# so it needs no display and may run beside other tests. orca_speech.py
# types and reads what Orca said from its log.
#   orca_speech.sh ZORBEL3_BINARY
set -euo pipefail
binary=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/private-display.sh"
source "$here/orca_session.sh"
run_on_private_session_bus "$@"

start_private_display
start_screen_reader "$work/orca.log"

# The calculator keeps its files beside itself: a copy in a scratch folder.
mkdir "$work/app"
cp "$binary" "$work/app/zorbel3"
if ! /usr/bin/python3 "$here/orca_speech.py" "$work/app/zorbel3" "$work/orca.log"; then
  # What Orca made of it, for the one who reads the failure.
  grep -a "SPEECH OUTPUT" "$work/orca.log" >&2 || true
  exit 1
fi
