#!/usr/bin/env bash
# Prints the balancing table of `korvalo2 --headless --balance N`, played by one process a level (at most
# JOBS at a time, 6 by default), in the whole table's order: the same table as one process prints, sooner.
# Usage: tools/balance.sh [--build FOLDER] [--jobs J] N [korvalo2 options: --seed S, --balance-minutes M]
#   e.g. tools/balance.sh 100 --seed 1      (docs/balance.md's table, about a minute on six cores)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
jobs=6
while [[ "${1:-}" == --build || "${1:-}" == --jobs ]]; do
  [[ "$1" == --build ]] && build="$2" || jobs="$2"
  shift 2
done
[[ $# -ge 1 ]] || { sed -n 's/^# Usage: /usage: /p' "$0" >&2; exit 2; }
matches="$1"
shift
game="$build/korvalo2"
[[ -x "$game" ]] || { echo "no $game: build the game first (./tools/build.sh $build korvalo2)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="${XDG_CACHE_HOME:-$work/cache}"
levels=(0 1 2 3 4 5)
printf '%s\n' "${levels[@]}" |
  xargs -P "$jobs" -I{} bash -c '"$1" --headless --balance "$2" --balance-level {} "${@:4}" >"$3/{}" 2>"$3/{}.err" ||
                                 { cat "$3/{}.err" >&2; exit 255; }' \
    bash "$game" "$matches" "$work" "$@"
head -n 1 "$work/0"
for level in "${levels[@]}"; do grep '^single ' "$work/$level" || true; done
for level in "${levels[@]}"; do grep '^two ' "$work/$level" || true; done
