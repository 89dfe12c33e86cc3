#!/usr/bin/env bash
# Long soaks of the real game, headless (not run in CI): an hour of game time in each match scene with the bot
# playing (matches end and restart from their end dialogue over and over), and six hours of the main menu in the
# hidden-menu mode, drawn at 1080 x 1920 in software so that its picture can be compared.
#
# Memory: each run's resident size is sampled from /proc along the way. Flat means that the peak of the last
# quarter of the samples is within MARGIN percent (default 3) of the peak of the first quarter; the caches are
# filled by a short run first, so that the first quarter is play and not the first rendering of the sounds.
#
# Picture: the backdrop behind the menu never stops moving (the pitch and the crowd scroll, trees and a ball come
# by at random), so two screenshots hours apart cannot be equal pixel for pixel. The soak therefore takes a set
# of screenshots over the first minutes, both in the hidden-menu mode and with the menu shown, and the same set
# at the end. Pixels that change within either set, widened by 4 pixels, are the moving backdrop (everything in
# it scrolls, so whatever of it a picture shows moves within its set); everywhere else (the sky, the menu's
# buttons and labels, the button that brings the menu back) the first picture at the end must equal the first
# at the start (ImageMagick's compare -metric AE, fuzz 2%; at most 0.05% of the picture may differ, for an edge
# that the sets caught in too few places). Over the whole picture, each row's mean colour, the median over the
# end set, must lie within the range the rows took in the start set (2% slack): a layer that went missing, a
# sprite left behind or a change of colour shows there, motion and the trees that pass at random do not.
#
# Usage: bench/soak.sh            MATCH_HOURS=1 MENU_HOURS=6 BUILD=build MARGIN=3 OUT=folder (kept; else temporary)
#        MENU_HOURS=0.1 MATCH_HOURS=0.05 bench/soak.sh   a short trial run, to time a full one
#        MATCH_HOURS=0 or MENU_HOURS=0 leaves that part out. The menu is drawn every frame and read back only
#        for the screenshots, about 1.6 ms a frame here (six hours of it took 35 minutes); the matches are not
#        drawn (an hour of each in a few seconds).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
game="$build/korvalo2"
match_hours="${MATCH_HOURS:-1}"
menu_hours="${MENU_HOURS:-6}"
margin="${MARGIN:-3}"
[[ -x "$game" ]] || { echo "no $game: build it first (./tools/build.sh $build korvalo2)" >&2; exit 2; }
command -v compare >/dev/null || { echo "bench/soak.sh needs ImageMagick (./tools/install-deps.sh test)" >&2; exit 2; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
if [[ -n "${OUT:-}" ]]; then
  work="$OUT"
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
export XDG_CACHE_HOME="$work/cache"

frames_for() { awk -v h="$1" -v f="${2:-1}" 'BEGIN { printf "%d", h * 3600 * 60 * f }'; }

# Runs the game on a script, sampling its resident size every EVERY seconds into NAME.rss (KiB a line).
# name, seconds between samples, script, extra arguments.
sampled_run() {
  local name=$1 every=$2 script=$3 pid status=0 started=$SECONDS
  shift 3
  rm -f "$work/$name.json"*
  "$game" --headless --seed 1 --settings "$work/$name.json" --script "$script" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
  : >"$work/$name.rss"
  while kill -0 "$pid" 2>/dev/null; do
    awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" >>"$work/$name.rss" 2>/dev/null || true
    sleep "$every"
  done
  wait "$pid" || status=$?
  echo $((SECONDS - started)) >"$work/$name.seconds"
  if [[ $status -ne 0 ]]; then
    echo "$name: the run failed (exit code $status):" >&2
    tail -20 "$work/$name.err" >&2
    return 1
  fi
}

# One line on a run's memory: first and last quarter's peak, and whether it stayed flat.
memory_line() {
  awk -v m="$margin" '{ v[NR] = $1 } END {
      n = NR; q = int(n / 4); if (q < 1) { print "too few memory samples (" n ")"; exit }
      for (i = 1; i <= q; i++) if (v[i] > a) a = v[i]
      for (i = n - q + 1; i <= n; i++) if (v[i] > b) b = v[i]
      for (i = 1; i <= n; i++) if (v[i] > p) p = v[i]
      printf "peak RSS first quarter %.1f MiB, last quarter %.1f MiB (%+.1f%%), whole run %.1f MiB, %d samples: %s",
             a / 1024, b / 1024, (b - a) * 100 / a, p / 1024, n, (b <= a * (1 + m / 100)) ? "flat" : "GROWING" }' \
    "$work/$1.rss"
}

last_dump() { grep '^{' "$work/$1.out" | tail -1; }
json_number() { grep -o "\"$2\":[0-9.]*" <<<"$1" | head -1 | cut -d: -f2; }

# The caches (rendered sounds, rasterised pictures) are filled before anything is measured.
"$game" --headless --autoplay --frames 600 --settings "$work/warm.json" >/dev/null 2>&1
printf 'scene 3\nwait 300\n' >"$work/warm.script"
"$game" --headless --autoplay --settings "$work/warm-mp.json" --script "$work/warm.script" >/dev/null 2>&1

status=0
# The matches: the bot passes the main menu and plays level 1 from a first launch; the two-player scene is
# opened by the script. A tenth more frames than the hour, for the frozen moments after goals. Undrawn, an hour
# takes seconds, so memory is sampled fifty times a second.
frames=$(frames_for "$match_hours" 1.1)
chunk=$((frames / 8 > 0 ? frames / 8 : 1))
scenes=(2 3)
[[ $frames -eq 0 ]] && scenes=()  # MATCH_HOURS=0: the menu alone
for scene in "${scenes[@]}"; do
  {
    [[ $scene == 3 ]] && echo "scene 3"
    for _ in 1 2 3 4 5 6 7 8; do echo "wait $chunk"; echo dump; done
  } >"$work/match$scene.script"
  if sampled_run "match$scene" 0.02 "$work/match$scene.script" --autoplay; then
    end=$(last_dump "match$scene")
    played=$(json_number "$end" gameTime)
    echo "match scene $scene: $((chunk * 8)) frames, ${played%.*} s of game time in $(cat "$work/match$scene.seconds") s;" \
         "$(memory_line "match$scene")"
  else
    status=1
  fi
done

# The main menu: the options card of a first launch closed, the menu hidden; a set of screenshots in the
# hidden-menu mode and with the menu shown (the back key brings it back, the hide button hides it again), the
# hours, and the same set again.
shots=24
gap=131  # frames between two screenshots of a set (a prime, so that the scrolling layers are caught in many
         # phases): about 50 s a mode
hours_frames=$(frames_for "$menu_hours")
screenshot_set() {  # prefix
  echo "wait 120"
  for ((i = 0; i < shots; i++)); do echo "screenshot $work/$1-hidden-$i.png"; echo "wait $gap"; done
  echo "key back"
  echo "wait 60"
  for ((i = 0; i < shots; i++)); do echo "screenshot $work/$1-menu-$i.png"; echo "wait $gap"; done
  echo "click Canvas/MM_elements/HideButton"
}
{
  echo "wait 10"
  echo "click Canvas/MM_elements/OptionsMenu/Card/CloseButton"
  echo "wait 5"
  echo "click Canvas/MM_elements/HideButton"
  screenshot_set start
  echo "wait $hours_frames"
  screenshot_set end
  echo dump
} >"$work/menu.script"

# The set's moving region as a white-on-black mask, the end checked against the start set. mode, then the line.
compare_sets() {
  local mode=$1 mask="$work/$1-moving.png" i static rows
  convert "$work/start-$mode-0.png" -fill black -colorize 100 -alpha off "$mask"
  local set
  for set in start end; do
    for ((i = 1; i < shots; i++)); do
      convert "$work/$set-$mode-0.png" "$work/$set-$mode-$i.png" -compose difference -composite -alpha off \
        -colorspace gray -threshold 2% "$work/d.png"
      convert "$mask" "$work/d.png" -compose lighten -composite "$mask"
    done
  done
  convert "$mask" -morphology Dilate Disk:4 "$mask"
  # The still region: both pictures with the moving region painted black, compared pixel for pixel.
  for f in start-$mode-0 end-$mode-0; do
    convert "$work/$f.png" -alpha off \( "$mask" -negate \) -compose multiply -composite "$work/$f-still.png"
  done
  static=$(compare -metric AE -fuzz 2% "$work/start-$mode-0-still.png" "$work/end-$mode-0-still.png" null: 2>&1 || true)
  local moving whole
  moving=$(convert "$mask" -format '%[fx:int(mean*w*h)]' info:)
  whole=$(compare -metric AE -fuzz 2% "$work/start-$mode-0.png" "$work/end-$mode-0.png" null: 2>&1 || true)
  # Row means: the start set's range of each row against the median of the end set's (trees pass at random,
  # so a single picture may show more of them than any of the start set; a layer lost or left behind moves
  # every picture of the end set).
  for set in start end; do
    for ((i = 0; i < shots; i++)); do
      convert "$work/$set-$mode-$i.png" -alpha off -scale '1x1920!' -depth 8 txt:- | tail -n +2 |
        awk -v s="$set" '{ gsub(/[(),]/, " "); print s, NR, $3, $4, $5 }'
    done
  done >"$work/$mode-rows.txt"
  rows=$(awk '$1 == "start" { for (c = 3; c <= 5; c++) { k = $2 " " c; if (!(k in lo) || $c < lo[k]) lo[k] = $c; if (!(k in hi) || $c > hi[k]) hi[k] = $c } next }
              { for (c = 3; c <= 5; c++) { k = $2 " " c; v[k, ++n[k]] = $c } }
              END { for (r = 1; r <= 1920; r++) { bad = 0
                      for (c = 3; c <= 5; c++) { k = r " " c; m = n[k]
                        for (i = 1; i <= m; i++) a[i] = v[k, i]
                        for (i = 2; i <= m; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
                        med = m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
                        if (med < lo[k] - 5.1 || med > hi[k] + 5.1) bad = 1 }
                      bad_rows += bad }
                    print bad_rows + 0 }' "$work/$mode-rows.txt")
  echo "menu picture ($mode): moving backdrop $moving of $((1080 * 1920)) pixels; still region: $static pixels differ;" \
       "rows whose end median lies outside the start set's range: $rows of 1920; whole picture AE $whole (the moving backdrop)"
  [[ "$static" =~ ^[0-9]+$ ]] && ((static <= 1080 * 1920 / 2000 && rows == 0))
}

if [[ $hours_frames -eq 0 ]]; then
  :  # MENU_HOURS=0: the matches alone
elif sampled_run menu 0.5 "$work/menu.script"; then
  end=$(last_dump menu)
  played=$(json_number "$end" gameTime)
  echo "main menu, hidden-menu mode: $(grep -o '"frame":[0-9]*' <<<"$end" | cut -d: -f2) frames drawn," \
       "${played%.*} s of game time in $(cat "$work/menu.seconds") s; $(memory_line menu)"
  compare_sets hidden || status=1
  compare_sets menu || status=1
else
  status=1
fi
exit $status
