#!/usr/bin/env bash
# Configures (once) and builds into the given folder. CI builds treat warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALO_WERROR=$werror >/dev/null
fi
cmake --build "$dir" -j "$(nproc)"
