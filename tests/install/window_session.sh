# Sourced by the installation tests, after scripts/private-display.sh and
# start_private_display.
#
# window_session PROGRAM EXPRESSION [COMMAND...] starts PROGRAM in the folder
# $work/elsewhere (through COMMAND, such as one that changes the user, when
# given), types EXPRESSION and Enter into the window, asks the window to close
# as a window manager's close button does and waits for the program to end.
# When $on_window names a command, it runs with the window's id first.
# It returns 1 after saying why on standard error when no window opens, when
# the window stays open after the close request (as the error box of a failed
# save keeps it), or when the program ends with another status than 0.
window_session() {
  local program=$1 expression=$2
  shift 2
  local window pid status=0
  mkdir -p "$work/elsewhere"
  chmod 755 "$work" "$work/elsewhere"
  (cd "$work/elsewhere" && GTK2_RC_FILES=/dev/null NO_AT_BRIDGE=1 exec "$@" "$program") &
  pid=$!
  pids+=("$pid")
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Zorbel 3  Ver' | head -n1) || true
  if [[ -z "$window" ]]; then
    echo "$program: no window opened" >&2
    return 1
  fi
  if [[ -n "${on_window:-}" ]]; then "$on_window" "$window"; fi
  # Typed as a user types, into the focused window: the entry line has the focus.
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+a
  xdotool type "$expression"
  xdotool key Return
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/close_window.py" "$window"
  if ! timeout 10 tail --pid="$pid" -f /dev/null; then
    echo "$program: the window did not end after a close request" >&2
    return 1
  fi
  wait "$pid" || status=$?
  if [[ $status -ne 0 ]]; then
    echo "$program: ended with status $status" >&2
    return 1
  fi
}
