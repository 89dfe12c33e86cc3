#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and UndefinedBehaviorSanitizer (GCC) into build-asan,
# runs the whole suite there, then a headless bot match of five minutes of game time. Any sanitizer report
# fails the run. Usage: tools/sanitize.sh [build folder] [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-asan}"
shift || true
# -O1 with line tables only builds in half the time of -O2 -g and still gives every report its file and line.
# GCC's maybe-uninitialized check guesses wrong in instrumented standard-library code (std::regex), so it is
# left to the plain build.
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -Wno-maybe-uninitialized"
werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
# Batched with precompiled headers as the plain build is (tools/check-alone.sh compiles every file on its own);
# the tests' own files at -O0, which instruments in two thirds of the time and still catches what they touch.
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALO_WERROR=$werror -DKORVALO_BENCH=OFF
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DKORVALO_TEST_FLAGS="-O0 -g1"
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined")
if [[ ! -f "$dir/CMakeCache.txt" ]] && command -v ninja >/dev/null; then
  args+=(-G Ninja)
fi
cmake -S . -B "$dir" "${args[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"

# Leaks inside system libraries are theirs, not ours: the file says why each entry is there.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Under Xvfb the GPU renderer is Mesa's GL driver, which is unloaded at exit with blocks that only its own
# globals still point at: the leak check then reports them with no library name to suppress them by. Real
# windows in this run draw with SDL's software renderer instead; the plain suite keeps the GPU one.
export SDL_RENDER_DRIVER=software
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600 "$@"

# A bot plays the match for 21600 frames (six minutes at 60 frames per second; the clock stands still for a
# moment after each lost ball, so this is more than five minutes of game time).
log="$dir/autoplay.err"
rm -f "$dir"/autoplay-settings.json*  # every run starts as a first launch
status=0
summary=$("$dir/korvalo2" --headless --autoplay --frames 21600 --settings "$dir/autoplay-settings.json" \
  2>"$log") || status=$?
if [[ $status -ne 0 ]] || grep -qE "Sanitizer|runtime error:" "$log"; then
  echo "sanitised bot match failed (exit code $status):" >&2
  cat "$log" >&2
  exit 1
fi
# The run's summary line says how much game time the bot played: at least five minutes.
played=$(grep -o '[0-9.]* s of game time' <<<"$summary" | cut -d' ' -f1)
if ! awk -v s="${played:-0}" 'BEGIN { exit !(s >= 300) }'; then
  echo "sanitised bot match played only ${played:-no} seconds of game time: $summary" >&2
  exit 1
fi
echo "sanitised bot match: $summary; no report"

# The same bot plays both ends of the two-player match, which a script opens, for as many frames.
log="$dir/autoplay-two-player.err"
rm -f "$dir"/autoplay-two-player-settings.json*
printf 'scene 3\nwait 21600\ndump\n' >"$dir/two-player.script"
status=0
dump=$("$dir/korvalo2" --headless --autoplay --settings "$dir/autoplay-two-player-settings.json" \
  --script "$dir/two-player.script" 2>"$log") || status=$?
if [[ $status -ne 0 ]] || grep -qE "Sanitizer|runtime error:" "$log"; then
  echo "sanitised two-player bot match failed (exit code $status):" >&2
  cat "$log" >&2
  exit 1
fi
played=$(grep -o '"gameTime":[0-9.]*' <<<"$dump" | cut -d: -f2)
if ! awk -v s="${played:-0}" 'BEGIN { exit !(s >= 300) }'; then
  echo "sanitised two-player bot match played only ${played:-no} seconds of game time" >&2
  exit 1
fi
echo "sanitised two-player bot match: ${played} s of game time; no report"
