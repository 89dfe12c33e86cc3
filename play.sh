#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to the game (e.g. --fullscreen).
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh play
./tools/build.sh build korvalo2
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "$*" != *--headless* ]]; then
  echo "No display found: to run without a window use ./build/korvalo2 --headless --autoplay --frames 3600 (or run under xvfb-run)." >&2
  exit 1
fi
exec ./build/korvalo2 "$@"
