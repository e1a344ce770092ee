# Sourced by the test and benchmark scripts: without a display, start a private Xvfb for
# the window tests and stop it when the script ends (the caller's EXIT trap must call
# stop_display).
xvfb_pid=""
stop_display() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
ensure_display() {
  [ -z "${DISPLAY:-}" ] || return 0
  # -displayfd lets Xvfb pick a free display number and tell it, so parallel runs
  # never fight over one; -noreset keeps it from resetting (and refusing connections
  # for a moment) whenever its last client has gone. The screen is larger than the
  # largest window the tests open (2000 x 1300).
  local dfile
  dfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset 3>"$dfile" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$dfile" ] && break; sleep 0.1; done
  if [ ! -s "$dfile" ]; then
    echo "Xvfb did not start" >&2
    rm -f "$dfile"
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$dfile")"
  rm -f "$dfile"
}
