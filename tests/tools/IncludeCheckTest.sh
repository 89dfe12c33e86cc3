#!/usr/bin/env bash
# The layer check passes on the game's sources and names every wrong edge of a fixture tree, file and line.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
check="$here/tools/check-includes.sh"
fail() { echo "FAIL: $*"; exit 1; }

out=$("$check" "$here/src") || fail "the sources break the layer table:"$'\n'"$out"

out=$("$check" "$here/tests/data/include-check/src"); code=$?
[[ $code -eq 1 ]] || fail "a tree with wrong edges passed (exit $code)"
expected=(
  "platform/core/Clock.h:6: platform/core includes platform/draw/Renderer.h (platform/draw)"
  "match/Goal.cpp:2: match includes SDL.h (SDL)"
  "match/Goal.cpp:4: match includes platform/backend/sdl/SdlWindow.h (backend)"
  "game/Rules.cpp:3: game includes localisation/LS.h (localisation)"
  "game/Rules.cpp:4: game includes menus/PauseMenuScript.h (menus)"
  "localisation/Strings.cpp:3: localisation includes match/SP_Script.h (match)"
)
for line in "${expected[@]}"; do
  grep -qF "$line" <<<"$out" || fail "missing: $line"$'\n'"got:"$'\n'"$out"
done
[[ $(wc -l <<<"$out") -eq ${#expected[@]} ]] || fail "unexpected lines:"$'\n'"$out"
echo "ok"
