#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and UndefinedBehaviorSanitizer (clang-16, which
# instruments in half of GCC's time) into build-asan, runs the whole suite there, then a soak: bot matches in
# both match scenes on every level with the restarts, and a walk through the menus. Any sanitizer report fails
# the run. Usage: tools/sanitize.sh [build folder] [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-asan}"
shift || true
compiler=clang++-16
command -v "$compiler" >/dev/null || { echo "sanitize.sh: $compiler is missing (tools/install-deps.sh test installs it)" >&2; exit 2; }
# -O1 with line tables only builds in half the time of -O2 -g and still gives every report its file and line.
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
# Batched with precompiled headers as the plain build is (tools/check-alone.sh compiles every file on its own);
# the tests' own files at -O0, which instruments in a third of the time and still catches what they touch.
args=(-DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALO_WERROR=$werror -DKORVALO_BENCH=OFF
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

# The soak: the bot plays both match scenes on every level, each reached through the menus as a player reaches
# it, with the restarts, beside a walk through every menu (tests/soak/menu-walk.script). Each run starts as a
# first launch with every level open, two run at a time, and any sanitizer report, a failed run or a run that
# did not play the level it picked fails the soak.
command -v jq >/dev/null || { echo "the sanitised soak needs jq (./tools/install-deps.sh test)" >&2; exit 1; }
soak="$dir/soak"
rm -rf "$soak"
mkdir -p "$soak"
# 40 s a level, and 80 s on the first level of each scene: there a one-minute single-player match ends on the
# way and the bot taps PLAY AGAIN, and a two-player match to three goals mostly ends too. In all about as many
# frames as two six-minute matches.
short_frames=2400
long_frames=4800

# A match run's script: scene (2 or 3) and level (0 to 5). The level is picked in the pre-match dialogue, the
# match restarted through the pause menu's level choice (back to the dialogue, the level picked again) and then
# its fast restart, and the bot plays it. Every click lands while the match is frozen, so play never decides
# whether a button shows; the bot confirms a dialogue a third of a second after it shows, so the clicks come
# at once.
match_script() {
  local start=StartSP card=Canvas/HelloCanvas/Panel levels=Canvas/HelloCanvas/Panel frames=$short_frames
  [[ $2 == 0 ]] && frames=$long_frames
  if [[ $1 == 3 ]]; then
    start=StartMP card=Canvas/HelloCanvas/Card levels=Canvas/HelloCanvas/Card/Levels
  fi
  cat <<SCRIPT
set-setting int openLevels 6
set-setting float timerValue 1
wait 10
click Canvas/MM_elements/OptionsMenu/Card/CloseButton
wait 5
click Canvas/MM_elements/$start
wait 18
click $levels/Level$2
click $card/Confirm
click Canvas/PauseButton
click Canvas/PauseMenu/Card/LevelSelectButton
click Canvas/Dialogue/Card/YesButton
wait 1
click $levels/Level$2
click $card/Confirm
click Canvas/PauseButton
click Canvas/PauseMenu/Card/FastRestartButton
click Canvas/Dialogue/Card/YesButton
wait $frames
dump
SCRIPT
}

# Runs one soak script: name, then the game's extra arguments. Its exit code goes into NAME.code.
soak_run() {
  local name=$1 status=0
  shift
  "$dir/korvalo2" --headless --seed 1 --settings "$soak/$name.json" --script "$soak/$name.script" "$@" \
    >"$soak/$name.out" 2>"$soak/$name.err" || status=$?
  echo "$status" >"$soak/$name.code"
}

runs=(menu-walk)
cp tests/soak/menu-walk.script "$soak/menu-walk.script"
for scene in 2 3; do
  for level in 0 1 2 3 4 5; do
    name="scene$scene-level$((level + 1))"
    match_script "$scene" "$level" >"$soak/$name.script"
    runs+=("$name")
  done
done
started=$SECONDS
for name in "${runs[@]}"; do
  extra=(--autoplay)
  [[ $name == menu-walk ]] && extra=()
  soak_run "$name" "${extra[@]}" &
  while [[ $(jobs -rp | wc -l) -ge 2 ]]; do wait -n || true; done
done
wait

failed=0
for name in "${runs[@]}"; do
  code=$(cat "$soak/$name.code")
  end=$(grep '^{' "$soak/$name.out" | tail -1 || true)
  case $name in
    menu-walk) check='.scene == 1 and (.panels | [.options, .about, .dialogue] | any | not)'
               what='.frame | "\(.) frames of menus"' ;;
    # The clock of the match in play tells whether an earlier one ended: the game time then exceeds a whole
    # one-minute match and this one's elapsed time.
    scene2-*)  check=".scene == 2 and .sp.currentLevel == ${name##*level} - 1 and .gameTime >= 30"
               what='(.sp.timer | split(":") | map(tonumber) | 60 - .[0] * 60 - .[1]) as $in
                     | "\(.gameTime | floor) s of game time, score \(.sp.playerScore):\(.sp.opponentsScore)"
                       + (if .gameTime - $in > 59 and .sp.timer != "00:00" then ", after PLAY AGAIN" else "" end)' ;;
    scene3-*)  check=".scene == 3 and .mp.level == ${name##*level} - 1 and .gameTime >= 30"
               what='"\(.gameTime | floor) s of game time, lost balls \(.mp.lostBalls | map(tostring) | join(":"))"' ;;
  esac
  if [[ $code -ne 0 ]] || grep -qE "Sanitizer|runtime error:" "$soak/$name.err"; then
    echo "sanitised soak $name failed (exit code $code):" >&2
    cat "$soak/$name.err" >&2
    failed=1
  elif [[ -z "$end" ]] || ! jq -e "$check" <<<"$end" >/dev/null; then
    echo "sanitised soak $name did not end as it should ($check): ${end:0:600}" >&2
    failed=1
  else
    echo "sanitised soak $name: $(jq -r "$what" <<<"$end"); no report"
  fi
done
[[ $failed -eq 0 ]] || exit 1
echo "sanitised soak: ${#runs[@]} runs in $((SECONDS - started)) s; no report"
