#!/usr/bin/env bash
# Checks that every #include under a source tree follows the layer table of ARCHITECTURE.md section 2: a file
# may include only the folders its layer may depend on, and SDL, Box2D, cairo/librsvg and stb only where their
# wrappers live. Prints each edge outside the table as FILE:LINE and exits 1 if there is any.
# Usage: tools/check-includes.sh [SOURCE_ROOT]   (default: src next to this script)
set -euo pipefail
root="${1:-$(dirname "$0")/../src}"
cd "$root"

find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's#^\./##' | sort | while read -r file; do
  grep -n '^[[:space:]]*#[[:space:]]*include' "$file" /dev/null || true
done | awk '
function layer(path,   parts, n) {
  n = split(path, parts, "/")
  if (parts[1] == "platform") {
    if (n >= 2 && parts[2] == "backend") return "backend"
    if (n >= 2) return "platform/" parts[2]
  }
  if (parts[1] ~ /^(game|localisation|match|opponents|two_player|menus|scenery|scenes|app)$/) return parts[1]
  return "other"
}
function library(header) {
  if (header ~ /^SDL/ || header ~ /^SDL2\//) return "SDL"
  if (header ~ /^box2d\//) return "box2d"
  if (header ~ /^cairo/ || header ~ /^librsvg\//) return "cairo"
  if (header ~ /^stb\//) return "stb"
  return ""
}
BEGIN {
  allow["platform/core"] = " platform/core "
  allow["platform/physics"] = " platform/core platform/physics box2d "
  allow["platform/draw"] = " platform/core platform/draw cairo stb "
  allow["platform/audio"] = " platform/core platform/audio "
  allow["platform/app"] = " platform/core platform/app "
  allow["platform/ui"] = " platform/core platform/draw platform/app platform/ui "
  allow["platform/anim"] = " platform/core platform/draw platform/ui platform/anim "
  allow["platform/view"] = " platform/core platform/draw platform/ui platform/physics platform/view "
  platformAll = " platform/core platform/physics platform/draw platform/audio platform/app platform/ui platform/anim platform/view "
  allow["backend"] = platformAll " backend SDL "
  # Shared game state sits below every game folder; the string table reads the stored language from it.
  allow["game"] = platformAll " game "
  allow["localisation"] = platformAll " game localisation "
  folders = " match opponents two_player menus scenery "
  split(folders, folderList, " ")
  for (i in folderList) allow[folderList[i]] = platformAll " game localisation " folders
  allow["scenes"] = platformAll " game localisation " folders " scenes "
  allow["app"] = platformAll " backend game localisation " folders " scenes app "
  bad = 0
}
{
  # grep -n with two files: FILE:LINE:TEXT
  split($0, f, ":"); file = f[1]; line = f[2]
  text = substr($0, length(file) + length(line) + 3)
  from = layer(file)
  if (from == "other") next
  if (match(text, /"[^"]+"/)) {
    target = substr(text, RSTART + 1, RLENGTH - 2)
    to = layer(target)
    if (to == "other") next
  } else if (match(text, /<[^>]+>/)) {
    target = substr(text, RSTART + 1, RLENGTH - 2)
    to = library(target)
    if (to == "") next
    # The glyph rasteriser draws text with SDL_ttf inside its own source file.
    if (to == "SDL" && file == "platform/ui/Font.cpp") next
  } else next
  if (index(allow[from], " " to " ") == 0) {
    printf "%s:%s: %s includes %s (%s); %s may include:%s\n", file, line, from, target, to, from, allow[from]
    bad = 1
  }
}
END { exit bad }
'
