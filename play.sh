#!/usr/bin/env bash
# Installs what is missing, builds the game alone (optimised, no debug information) into build-play, and starts
# it. Extra arguments go to the game (e.g. --fullscreen). ./test.sh builds into build with debug information, so
# switching between the two rebuilds neither.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh play
./tools/build.sh --release build-play korvalo2
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "$*" != *--headless* ]]; then
  echo "No display found: to run without a window use ./build-play/korvalo2 --headless --autoplay --frames 3600 (or run under xvfb-run)." >&2
  exit 1
fi
exec ./build-play/korvalo2 "$@"
