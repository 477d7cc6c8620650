# Sourced by the scripts that run the calculator on a display of their own.
# Makes a scratch folder $work and, on exit, stops every process listed in
# $pids (the newest first) and removes the folder. start_private_display
# [WIDTHxHEIGHT] starts an Xvfb with a screen of that size (1600x1000 unless
# given) that picks a free display, exports DISPLAY and leaves the server's
# process id in $xvfb; the windows then take their scale from that display
# alone. run_on_private_session_bus runs the calling script again inside a
# D-Bus session of its own, for AT-SPI, and ends with its status.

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
