#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Kestova and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"

# The application reads its loudspeaker archives from its data folder; install the
# generated one there when it is missing (a user's own archives are never touched).
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
speakers="$data_home/Vorn/Kestova/Loudspeakers"
if [ ! -f "$speakers/LN24VT.vlf" ]; then
  mkdir -p "$speakers"
  cp build/Loudspeakers/LN24VT.vlf "$speakers/LN24VT.vlf"
fi

app=build/src/Kestova
if [ ! -x "$app" ]; then
  echo "The libraries are built, but the application's entry point is not written yet: there is nothing to start."
  exit 0
fi

source scripts/xvfb.sh
if [ -z "${DISPLAY:-}" ]; then start_xvfb; fi
exec "$app" "$@"
