#!/usr/bin/env bash
# Configures and builds into the given folder: every target, or only those named after the folder
# (./play.sh builds only the game). CI builds treat warnings as errors.
# Usage: tools/build.sh [--release] [FOLDER] [TARGET...]
#   --release  optimised without debug information, as players get it (./play.sh); otherwise optimised with
#              line tables (-O2 -g1), which give every failure, backtrace and profile its file and line in
#              four fifths of the time of full debug information (for a debugger that shows variables, configure
#              a folder of your own with -DCMAKE_BUILD_TYPE=Debug).
set -euo pipefail
cd "$(dirname "$0")/.."
type=RelWithDebInfo
if [[ "${1:-}" == --release ]]; then
  type=Release
  shift
fi
dir="${1:-build}"
shift || true
werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
args=(-DCMAKE_BUILD_TYPE=$type -DKORVALO_WERROR=$werror)
# Release is -O2: -O3 takes longer to build and the game does not draw faster for it.
[[ $type == Release ]] && args+=(-DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG")
[[ $type == RelWithDebInfo ]] && args+=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
# A new folder gets Ninja where it is installed: it starts the next library's files while the last one's are
# still compiling, which make does not. A folder keeps the generator it was made with.
if [[ ! -f "$dir/CMakeCache.txt" ]] && command -v ninja >/dev/null; then
  args+=(-G Ninja)
fi
# A new folder builds with clang-16 where it is installed (tools/install-deps.sh installs it): it compiles the
# game in two thirds of GCC's time, and the code it makes plays every replay the same. CXX chooses another
# compiler; a folder keeps the compiler it was made with. tools/check-alone.sh compiles every file with GCC, so CI
# compiles and warns with both.
if [[ ! -f "$dir/CMakeCache.txt" && -z "${CXX:-}" ]] && command -v clang++-16 >/dev/null; then
  args+=(-DCMAKE_CXX_COMPILER=clang++-16)
fi
# Configuring again is quick, and it finds test libraries installed since the last run.
cmake -S . -B "$dir" "${args[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
