#!/usr/bin/env bash
# Holds the frames two builds draw against each other, pixel for pixel: every replay of tests/replays/ and
# bench/replays/ (or those named) run by each build's korvalo_replay_draw with a hash of every presented frame,
# and the first frame that differs written as PNG from both, to look at.
# Usage: bench/compare-frames.sh OLD_TOOL NEW_TOOL [REPLAY.script...]
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -ge 2 ]] || { echo "usage: $0 OLD_TOOL NEW_TOOL [REPLAY.script...]" >&2; exit 2; }
old="$1" new="$2"
shift 2
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
replays=("$@")
if [[ ${#replays[@]} -eq 0 ]]; then
  for f in tests/replays/*.script bench/replays/*.script; do [[ -f "$f" ]] && replays+=("$f"); done
fi
status=0
for f in "${replays[@]}"; do
  name=$(basename "$f" .script)
  # Each build with a cache of its own, warmed first, so that both draw every frame with every picture ready.
  for side in old new; do
    tool=$old
    [[ $side == new ]] && tool=$new
    export XDG_CACHE_HOME="$work/cache-$side"
    "$tool" "$f" >/dev/null
    "$tool" "$f" --frame-hashes "$work/$name.$side" >/dev/null
  done
  if cmp -s "$work/$name.old" "$work/$name.new"; then
    echo "$name: the same, $(wc -l <"$work/$name.new") frames"
    continue
  fi
  status=1
  first=$(diff "$work/$name.old" "$work/$name.new" | awk '/^[<>]/ { print $2; exit }' || true)
  for side in old new; do
    tool=$old
    [[ $side == new ]] && tool=$new
    export XDG_CACHE_HOME="$work/cache-$side"
    "$tool" "$f" --save-frame "$first" "/tmp/$name-frame$first-$side.png" >/dev/null
  done
  echo "$name: $(diff "$work/$name.old" "$work/$name.new" | grep -c '^>') frames differ, the first $first" \
       "(/tmp/$name-frame$first-old.png and -new.png)"
done
exit $status
