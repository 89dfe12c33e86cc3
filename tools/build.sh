#!/usr/bin/env bash
# Configures and builds into the given folder: every target, or only those named after the folder
# (./play.sh builds only the game). CI builds treat warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
# Configuring again is quick, and it finds test libraries installed since the last run.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALO_WERROR=$werror >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
