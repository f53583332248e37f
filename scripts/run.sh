#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Kestova and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"

app=build/src/Kestova
if [ ! -x "$app" ]; then
  echo "The libraries are built, but the application's entry point is not written yet: there is nothing to start."
  exit 0
fi

source scripts/xvfb.sh
if [ -z "${DISPLAY:-}" ]; then start_xvfb; fi
exec "$app" "$@"
