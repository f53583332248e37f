#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Kestova and starts it:
#   bash scripts/run.sh [project.kv] [--dx] [--auto_gl]
# Without a display (DISPLAY unset) it starts a virtual X server of its own, says which
# display that is, and stops it again when the application ends. The script ends when the
# application ends, with the application's exit code.
# VORN_RUN_PREBUILT=<path of a built Kestova> skips set-up and build and starts that
# program (the script's own tests do this).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ -n "${VORN_RUN_PREBUILT:-}" ]; then
  app="$VORN_RUN_PREBUILT"
else
  bash "$root/scripts/setup.sh"
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$root/build" --parallel "$(nproc)"
  app="$root/build/src/Kestova"
fi
build_dir="$(cd "$(dirname "$app")/.." && pwd)"

# The application reads its loudspeaker archives, its licence terms and its help page from
# its data folder; install ours there when they are missing (a user's own files are never
# replaced).
data="${XDG_DATA_HOME:-$HOME/.local/share}/Vorn/Kestova"
install_missing() {
  local source="$1" target="$2"
  if [ ! -f "$target" ]; then
    mkdir -p "$(dirname "$target")"
    cp "$source" "$target"
  fi
}
install_missing "$build_dir/Loudspeakers/LN24VT.vlf" "$data/Loudspeakers/LN24VT.vlf"
install_missing "$root/Resources/Licenses/EULA.pdf" "$data/EULA.pdf"
install_missing "$root/Resources/Help/default.htm" "$data/Help/default.htm"

# Whatever ends the script - the application's end, a signal, an error - stops what the
# script started and waits for it: the application when it still runs, then the script's
# own X server. Set before anything is started, so no way out skips it.
child=""
wants_server=""
stop_started() {
  if [ -n "$child" ]; then
    kill -TERM "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  if [ -n "$wants_server" ] && [ -n "${VORN_XVFB_PID:-}" ]; then
    kill "$VORN_XVFB_PID" 2>/dev/null || true
    wait "$VORN_XVFB_PID" 2>/dev/null || true
  fi
}
trap stop_started EXIT

if [ -z "${DISPLAY:-}" ]; then
  echo "No display was found (DISPLAY is not set): starting a virtual X server (Xvfb) for Kestova."
  wants_server=1
  source "$root/scripts/xvfb.sh"
  start_xvfb
  # start_xvfb sets a trap of its own; ours stops the application first.
  trap stop_started EXIT
  if [ -z "${DISPLAY:-}" ]; then
    echo "Xvfb could not be started (is the xvfb package installed?); Kestova needs a display." >&2
    exit 1
  fi
  echo "Kestova runs on display $DISPLAY (screenshots: point a screenshot tool at DISPLAY=$DISPLAY)."
  # Xvfb has no GPU: Mesa draws in software.
  export LIBGL_ALWAYS_SOFTWARE=1
fi

# The application runs as a child, so that the script outlives it and cleans up; a signal
# to the script is passed on to the application. A script killed outright (SIGKILL) runs
# no trap: the application is then told by the kernel (its parent-death signal) and ends
# too, as the X server does (see xvfb.sh).
if command -v setpriv >/dev/null 2>&1; then
  setpriv --pdeathsig TERM -- "$app" "$@" &
else
  "$app" "$@" &
fi
child=$!
trap 'kill -TERM "$child" 2>/dev/null || true' TERM INT HUP
status=0
wait "$child" || status=$?
# A signal interrupts the wait before the application has ended: wait for its real end.
while kill -0 "$child" 2>/dev/null; do
  status=0
  wait "$child" || status=$?
done
child=""
exit "$status"
