# Sourced by the scripts that run the calculator on a display of their own.
# Makes a scratch folder $work and, on exit, stops every process listed in
# $pids (the newest first) and removes the folder. start_private_display
# [WIDTHxHEIGHT] starts an Xvfb with a screen of that size (1600x1000 unless
# given) that picks a free display, exports DISPLAY and leaves the server's
# process id in $xvfb; the windows then take their scale from that display
# alone. start_private_wayland_session [WIDTHxHEIGHT] starts instead mutter
# as a headless Wayland compositor with one monitor of that size (1280x800
# unless given), as GNOME on Wayland runs it, and exports the DISPLAY and
# XAUTHORITY of its Xwayland, where mutter is the window manager; it needs
# the session bus. run_on_private_session_bus runs the calling script again
# inside a D-Bus session of its own, for AT-SPI and mutter, and ends with
# its status.

work=$(mktemp -d)
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_private_display() {
  # -noreset: keys bound for typing stay bound while no other client is connected.
  Xvfb -displayfd 3 -screen 0 "${1:-1600x1000}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  xvfb=$!
  pids+=("$xvfb")
  for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
  [[ -s "$work/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  unset GDK_SCALE ZORBEL3_SCALE
}

start_private_wayland_session() {
  local log=$work/mutter.log display auth
  # Xwayland wants the folder of the X sockets writable by all and sticky, as
  # /tmp is; made by mutter itself it would not be, for the next one. Its
  # owner sets it right, as an X server run by root does.
  mkdir -m 1777 /tmp/.X11-unix 2>/dev/null || true
  if [[ $(stat -c %a /tmp/.X11-unix) != 1777 && $(stat -c %u /tmp/.X11-unix) == $(id -u) ]]; then
    chmod 1777 /tmp/.X11-unix
  fi
  if [[ $(stat -c %a /tmp/.X11-unix) != 1777 ]]; then
    echo "/tmp/.X11-unix must have mode 1777 for Xwayland; it has $(stat -c %a /tmp/.X11-unix)" >&2
    exit 1
  fi
  mutter --wayland --headless --virtual-monitor "${1:-1280x800}" --wayland-display="zorbel3-$$" >"$log" 2>&1 &
  pids+=($!)
  # mutter names its Xwayland's display in its log and puts the cookie in the
  # runtime folder.
  for _ in $(seq 300); do
    display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$log" | head -n 1)
    auth=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1 || true)
    [[ -n "$display" && -n "$auth" ]] && break
    sleep 0.05
  done
  [[ -n "$display" && -n "$auth" ]] || { echo "mutter did not start; its log:" >&2; cat "$log" >&2; exit 1; }
  export DISPLAY=$display XAUTHORITY=$auth
  unset GDK_SCALE ZORBEL3_SCALE WAYLAND_DISPLAY
}

run_on_private_session_bus() {
  [[ -z "${ZORBEL3_IN_SESSION_BUS:-}" ]] || return 0
  # A private runtime folder keeps the accessibility bus of parallel runs apart.
  local runtime status
  runtime=$(mktemp -d)
  set +e
  ZORBEL3_IN_SESSION_BUS=1 XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$0" "$@"
  status=$?
  rm -rf "$runtime"
  exit $status
}
