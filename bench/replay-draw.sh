#!/usr/bin/env bash
# Drawn frames of replayed real matches at 1080 x 1920 on the software renderer (the offscreen driver, as
# bench/startup.sh measures): every recorded match in tests/replays/ and bench/replays/, each in a process of its
# own (build/korvalo_replay_draw), with the median, 95th percentile and worst frame of what the screen shows
# (play, the pre-match dialogue, the pause menu, the match's other panels, the menus, a scene's first frames),
# then the worst 95th percentile of each against the 4 ms budget: processor time of the main thread, which other
# work on a busy machine does not stretch (bench/tools/ReplayDraw.cpp). The runs share one picture and sound
# cache, warmed by a first run, so that the figures are those of a player's second start.
# Usage: bench/replay-draw.sh [REPLAY.script...]   NO_PITCH_CACHE=1 draws the frozen pitch anew every frame.
#        REPEAT=3 runs each replay three times and takes its best figures, on a machine that other work slows
#        down by turns (the figures of one replay's phases then moved by up to half between runs here).
# bench/replays/ are recorded like tests/replays/ (tools/record-replays.sh, their headers kept): after a change of
# play, record them again there and move them back, or a match may stall at a panel the bot no longer reaches.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
tool="$build/korvalo_replay_draw"
[[ -x "$tool" ]] || { echo "no $tool: build it first (./tools/build.sh $build korvalo_replay_draw)" >&2; exit 2; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"
extra=()
[[ -n "${NO_PITCH_CACHE:-}" ]] && extra+=(--no-pitch-cache)

replays=("$@")
if [[ ${#replays[@]} -eq 0 ]]; then
  # The matches: the menu path ends in the pause menu over a pre-match dialogue.
  for f in tests/replays/*.script bench/replays/*.script; do [[ -f "$f" ]] && replays+=("$f"); done
fi
# Fills the caches, so that no replay's first frames wait for rasterising.
"$tool" "${replays[0]}" "${extra[@]}" >/dev/null
repeat="${REPEAT:-1}"
for f in "${replays[@]}"; do
  for ((run = 0; run < repeat; run++)); do "$tool" "$f" "${extra[@]}"; done
done | tee "$work/report"
echo
# Another tenant's work only ever slows a frame down, so with REPEAT runs of each replay its best 95th percentile of
# each phase is the one that stands for it.
awk '/^[^ ]/ { replay = $1 }
     /^  [a-z]/ && $1 != "shown" {
       # The phase is the words before the six figures.
       n = NF - 6; phase = $1; for (i = 2; i <= n; i++) phase = phase " " $i
       p95 = $(NF - 3); key = replay SUBSEP phase
       if (!(key in best) || p95 < best[key]) best[key] = p95
     }
     END {
       for (key in best) {
         split(key, part, SUBSEP); phase = part[2]
         if (!(phase in worst) || best[key] > worst[phase]) worst[phase] = best[key]
       }
       for (p in worst) printf "worst 95th percentile, %-20s %8.3f ms  %s\n", p, worst[p],
                               (worst[p] < 4 ? "under 4 ms" : "OVER 4 ms")
     }' "$work/report" | sort
