#!/usr/bin/env bash
# The main window at scale 1 under GTK's built-in theme, at its starting size
# and at its widest and tallest, pixel for pixel as the pictures in
# builtin_theme/ show it: the look the program keeps under every theme is
# GTK's own, unchanged. Runs on a private Xvfb with no window manager, so it
# needs no display and may run beside other tests.
#   builtin_theme.sh ZORBEL3_BINARY
set -euo pipefail
binary=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/private-display.sh"
start_private_display

cp "$binary" "$work/zorbel3"
(cd "$work" && GTK2_RC_FILES=/dev/null NO_AT_BRIDGE=1 exec ./zorbel3) &
pids+=($!)
main=$(timeout 10 xdotool search --sync --onlyvisible --name '^Zorbel 3  Ver' | head -n1)

# same NAME: the window as shown, against builtin_theme/NAME.png; a window
# still being drawn is given a moment more.
same() {
  for _ in $(seq 20); do
    sleep 0.25
    /usr/bin/python3 "$here/../../scripts/window-shot.py" "$main" "$work/$1.png"
    cmp -s "$work/$1.png" "$here/builtin_theme/$1.png" && return 0
  done
  echo "the main window ($1) differs from builtin_theme/$1.png; as shown:" >&2
  base64 -w0 "$work/$1.png" >&2
  echo >&2
  return 1
}
same main-window
xdotool windowsize "$main" 1330 150
same main-window-wide
echo "the main window under the built-in theme is unchanged"
