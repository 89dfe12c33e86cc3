#!/usr/bin/env bash
# Cold start to the first presented frame: the game beside a bare SDL2 program, side by side in one run, with
# SDL's offscreen driver. Prints the median of each over RUNS runs (default 15) and their ratio; also the
# peak memory of each (resident set, from /usr/bin/time when it is there).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
runs="${RUNS:-15}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
first_frame() { grep -o "${1:-}first frame presented [0-9]*" | head -1 | awk '{print $NF}'; }
game=(); match=(); bare=()
for ((i = 0; i < runs; i++)); do
  out=$("$build/korvalo2" --settings "$settings/s.json" --frames 30 2>&1)
  game+=("$(first_frame "scene 0: " <<<"$out")")
  match+=("$(first_frame "scene 2: " <<<"$out")")
  bare+=("$("$build/korvalo_bare_window" 2>&1 | first_frame)")
done
g=$(printf '%s\n' "${game[@]}" | median)
m=$(printf '%s\n' "${match[@]}" | median)
b=$(printf '%s\n' "${bare[@]}" | median)
echo "first frame: game ${g} ms (the match's ${m} ms), bare SDL ${b} ms (median of $runs; 10 ms steps)"
if [[ -x /usr/bin/time ]]; then
  gm=$(/usr/bin/time -f %M "$build/korvalo2" --settings "$settings/s.json" --frames 120 2>&1 >/dev/null | tail -1)
  bm=$(/usr/bin/time -f %M "$build/korvalo_bare_window" 2>&1 >/dev/null | tail -1)
  echo "peak memory: game $((gm / 1024)) MiB over 120 frames, bare SDL $((bm / 1024)) MiB"
fi
