# Sourced after scripts/private-display.sh, inside the private session bus and
# on the private display: start_screen_reader LOG starts what a blind user's
# desktop runs around the calculator, each process listed in $pids to be
# ended by its id: the accessibility bus, speech-dispatcher speaking through a
# module that says nothing, openbox, and the Orca screen reader with its debug
# log in LOG, where every "SPEECH OUTPUT:" line is an utterance the user would
# hear. It returns once Orca has said that it is on, and exports
# GTK_MODULES for the programs started afterwards. One Orca runs at a time for
# each user of the machine: it waits its turn.

start_screen_reader() {
  local log=$1 socket
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
  export GTK_MODULES=gail:atk-bridge NO_AT_BRIDGE=0
  # Orca turns the desktop's accessibility setting on: in memory, not in the
  # settings of the user who runs the test (dconf keeps them beside the home
  # the session bus started with).
  export GSETTINGS_BACKEND=memory
  mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$HOME/.local/share/orca" "$work/speech"

  # A module that runs `true` for every utterance: the log is what counts.
  cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
LogLevel 2
LogDir "$work/speech"
AudioOutputMethod "libao"
AddModule "null" "sd_generic" "null.conf"
DefaultModule null
DefaultLanguage "en"
CONF
  cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/null.conf" <<'CONF'
GenericExecuteSynth "true"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "null"
CONF
  # Orca writes its debug log block by block; line by line, it can be read
  # while Orca runs.
  echo 'import orca.debug as d; d.debugFile.reconfigure(line_buffering=True)' \
    >"$HOME/.local/share/orca/orca-customizations.py"

  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  pids+=($!)
  # In the foreground, so that it is ours to end; Orca would start a daemon.
  socket=$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock
  mkdir -p "$(dirname "$socket")"
  speech-dispatcher -s -t 0 -c unix_socket -S "$socket" -C "$XDG_CONFIG_HOME/speech-dispatcher" \
    -L "$work/speech" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do [[ -S "$socket" ]] && break; sleep 0.05; done
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done

  # Orca refuses to start while another Orca of the same user runs, on any
  # display: another test's, say. Wait for it to end, and try again when
  # another came up meanwhile. Orca takes a few seconds to start, more on a
  # busy machine.
  local orca waited=0
  while true; do
    while pgrep -u "$(id -u)" -x orca >/dev/null; do
      ((waited++ < 600)) || { echo "another Orca of this user ran on for ten minutes" >&2; exit 1; }
      sleep 1
    done
    : >"$log"
    orca --debug-file="$log" >"$work/orca.out" 2>&1 &
    orca=$!
    for _ in $(seq 1200); do
      grep -aq "SPEECH OUTPUT: 'Screen reader on.'" "$log" && { pids+=("$orca"); return 0; }
      kill -0 "$orca" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$orca" 2>/dev/null || ! grep -q "Another screen reader" "$work/orca.out"; then
      kill "$orca" 2>/dev/null || true
      echo "Orca did not start; it wrote:" >&2
      cat "$work/orca.out" >&2
      exit 1
    fi
  done
}
