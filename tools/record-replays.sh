#!/usr/bin/env bash
# Records the replays in tests/replays/ again from their headers and rewrites each NAME.script and its
# NAME.expected.json (the end state that ReplayTest checks). Run it after a change that is meant to change play
# (tuning), never to make a failing replay pass after a change that should not have changed play.
# Usage: tools/record-replays.sh [--build FOLDER] [NAME...]   (default: build/, every replay)
#
# A replay's header, which this script reads and keeps:
#   # What the replay covers, in as many comment lines as it needs.
#   # record: --autoplay --seed 7 --frames 20000
#   #> set-setting int openLevels 6
#   #> wait 10
#   #> click-text "1  PLAYER"
#   # expect: .sp.currentLevel == 2
# The "record:" line holds the arguments of the recording run: the seed, the frames it lasts, and --autoplay
# when the bot plays. The "#>" lines are the lead-in, a script that drives the run from its first frame as a
# player would (the menus, the level buttons); the bot plays along where it is on. Settings the run starts from
# are the lead-in's first lines (set-setting, delete-setting), on an empty settings file. The recording takes
# the lead-in's and the bot's input, and the replay is that input alone: the script below the header, which ends
# with a dump at the last frame. Each "expect:" line is a jq test on that last dump, which the new recording must
# pass (say what the lead-in picked and what the replay reaches, so that a change of the menus' timing is caught).
# Lead-in lines that are no input (slider, toggle, place-ball) would be missing from the recording: drag with
# press, move and release instead.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [[ "${1:-}" == --build ]]; then
  build="$2"
  shift 2
fi
game="$build/korvalo2"
[[ -x "$game" ]] || { echo "no $game: build the game first (./tools/build.sh $build korvalo2)" >&2; exit 2; }
command -v jq >/dev/null || { echo "record-replays needs jq (apt-get install jq)" >&2; exit 2; }
dir=tests/replays
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The audio and picture caches of this run stay out of the player's own.
export XDG_CACHE_HOME="$work/cache"

names=("$@")
if [[ ${#names[@]} -eq 0 ]]; then
  for f in "$dir"/*.script; do names+=("$(basename "$f" .script)"); done
fi

# What of a dump a replay must end with: everything but the log, the wall-clock time and the main menu's version
# line (it names the app's and the libraries' versions, which change with no change to play; ReplayTest drops
# it too).
end_state() { jq -S 'del(.log, .realTime) | if .texts then .texts |= map(select(test("^Korvalo 2 [0-9]") | not)) else . end'; }

record() {
  local name="$1" file="$dir/$1.script"
  [[ -f "$file" ]] || { echo "$name: no $file" >&2; return 1; }
  local args
  args=$(sed -n 's/^# record: //p' "$file" | head -1)
  [[ -n "$args" ]] || { echo "$file: no \"# record:\" line in its header" >&2; return 1; }
  local seed frames
  seed=$(grep -oE -- '--seed [0-9]+' <<<"$args" | cut -d' ' -f2)
  frames=$(grep -oE -- '--frames [0-9]+' <<<"$args" | cut -d' ' -f2)
  [[ -n "$seed" && -n "$frames" ]] || { echo "$file: the record line needs --seed N and --frames N" >&2; return 1; }
  local -a extra=()
  grep -qw -- '--autoplay' <<<"$args" && extra+=(--autoplay)

  # The header as it stands (the description, the record line, the lead-in), and the lead-in as a script.
  awk '/^#/ { print; next } { exit }' "$file" | grep -v '^# Recorded below' >"$work/header"
  sed -n 's/^#> \{0,1\}//p' "$work/header" >"$work/lead-in"
  # The settings the run starts from come first; later writes to the store would not be in the recording.
  local starting
  starting=$(awk '/^[ \t]*(#|$)/ { next } /^(set-setting|delete-setting)[ \t]/ && !other { print; next } { other = 1 }
                  /^(set-setting|delete-setting)[ \t]/ { bad = 1 } END { exit bad }' "$work/lead-in") || {
    echo "$file: set-setting and delete-setting go at the start of the lead-in (the settings the run starts from)" >&2
    return 1
  }
  if grep -qE '^[[:space:]]*(slider|toggle|place-ball)([[:space:]]|$)' "$work/lead-in"; then
    echo "$file: the lead-in's slider, toggle and place-ball lines are no input and would not be recorded" >&2
    return 1
  fi
  { cat "$work/lead-in"; echo "wait $frames"; echo dump; } >"$work/run.script"

  rm -f "$work"/recorded.json* "$work"/replayed.json*
  local out
  if ! out=$("$game" --headless "${extra[@]}" --seed "$seed" --frames "$frames" --settings "$work/recorded.json" \
               --script "$work/run.script" --record "$work/recording" 2>"$work/err"); then
    echo "$name: the recording run failed:" >&2
    cat "$work/err" >&2
    return 1
  fi
  grep '^{' <<<"$out" | tail -1 | end_state >"$work/recorded-end.json"

  # The recording without its own header and final quit, after the settings it starts from, ending with a dump.
  {
    cat "$work/header"
    echo "# Recorded below by tools/record-replays.sh; replay: korvalo2 --headless --seed $seed --settings EMPTY --script $file"
    [[ -n "$starting" ]] && echo "$starting"
    grep -v '^#' "$work/recording" | sed '$ { /^quit$/d }'
    echo dump
    echo quit
  } >"$work/replay.script"

  # The replay, run as ReplayTest runs it, must end where the recording run ended.
  if ! out=$("$game" --headless --seed "$seed" --settings "$work/replayed.json" --script "$work/replay.script" \
               2>"$work/err"); then
    echo "$name: the replay failed:" >&2
    cat "$work/err" >&2
    return 1
  fi
  grep '^{' <<<"$out" | tail -1 | end_state >"$work/replayed-end.json"
  if ! diff -u "$work/recorded-end.json" "$work/replayed-end.json" >"$work/diff"; then
    echo "$name: the replay does not end where the recording run ended:" >&2
    cat "$work/diff" >&2
    return 1
  fi
  # What the lead-in meant to do (the level it picked, the restart it reached) still holds at the end: a menu
  # that changed its timing fails here instead of recording a different match.
  local expect
  while IFS= read -r expect; do
    if ! jq -e "$expect" "$work/replayed-end.json" >/dev/null; then
      echo "$name: the end state fails its header's check: $expect" >&2
      jq -c '{frame, sp, mp, panels}' "$work/replayed-end.json" >&2
      return 1
    fi
  done < <(sed -n 's/^# expect: //p' "$work/header")
  cp "$work/replay.script" "$file"
  cp "$work/replayed-end.json" "$dir/$name.expected.json"
  echo "$name: $(jq -c '{scene, frame, score: (if .sp then "\(.sp.playerScore):\(.sp.opponentsScore)" elif .mp then .mp.lostBalls else null end)}' "$dir/$name.expected.json")"
}

status=0
for name in "${names[@]}"; do record "$name" || status=1; done
exit $status
