# Sourced by the test and run scripts: starts one Xvfb and stops it when the calling
# shell exits. "start_xvfb own" always starts a server of our own (the test run must not
# depend on, or disturb, whatever display the caller has); plain "start_xvfb" keeps an
# existing display.
start_xvfb() {
  if ! command -v Xvfb >/dev/null 2>&1; then
    return 0
  fi
  if [ "${1:-}" != "own" ] && [ -n "${DISPLAY:-}" ]; then
    return 0
  fi
  local fifo_dir fifo display
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
  chmod 700 "$XDG_RUNTIME_DIR"
  # The pipe in a fresh folder of our own: a name merely picked (mktemp -u) could be
  # taken by another process before the pipe is made.
  fifo_dir="$(mktemp -d)"
  fifo="$fifo_dir/display"
  mkfifo "$fifo"
  # -displayfd: the server writes its display number once it accepts connections, so no
  # sleep is needed. -noreset: by default the server resets whenever its last client
  # disconnects, and a test program connecting during that reset (likely when a parallel
  # run starts programs one after another on a loaded machine) fails with "could not
  # connect to display".
  # The server also ends when the calling shell is killed outright (no trap runs then):
  # the kernel sends it its parent-death signal.
  local pdeathsig=()
  if command -v setpriv >/dev/null 2>&1; then pdeathsig=(setpriv --pdeathsig TERM --); fi
  "${pdeathsig[@]}" Xvfb -displayfd 3 -noreset -screen 0 1600x1000x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  VORN_XVFB_PID=$!
  # A loaded machine may take a while to start the server.
  read -r -t 120 display <"$fifo" || true
  rm -rf "$fifo_dir"
  if [ -z "${display:-}" ]; then
    echo "Xvfb did not start; GL view tests will fail" >&2
    return 0
  fi
  export DISPLAY=":$display"
  trap 'kill "$VORN_XVFB_PID" 2>/dev/null || true' EXIT
}
