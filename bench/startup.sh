#!/usr/bin/env bash
# The budgets of ARCHITECTURE.md section 8 in one run: each figure of the game beside its peer (the bare SDL2
# program on the same driver and the same renderer: offscreen, software, no framebuffer acceleration), its budget
# and the ratio. Start-up figures are medians over RUNS runs (default 15), each timed from a monotonic stamp
# taken just before the program is run to its first presented frame (to the millisecond; frames are paced);
# a first run starts with an empty clip cache, a warm run with the cache the runs before it filled.
# Memory figures are medians over MEMORY_RUNS runs (default 5). The frame costs (korvalo_bench) are each the
# best of FRAME_REPS repetitions (default 3); FRAMES=0 skips them. The figures are those of the build players get
# (./play.sh's build-play, optimised, no debug information), which the script brings up to date first;
# BUILD=folder measures another build as it stands.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${BUILD:-}" ]]; then
  targets=(korvalo2 korvalo_bare_window)
  [[ "${FRAMES:-1}" != 0 ]] && targets+=(korvalo_bench)
  [[ "${REPLAYS:-1}" != 0 ]] && targets+=(korvalo_replay_draw)
  ./tools/build.sh --release build-play "${targets[@]}" >/dev/null
fi
build="${BUILD:-build-play}"
runs="${RUNS:-15}"
memory_runs="${MEMORY_RUNS:-5}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
first_frame() { grep -o "${1:-}first frame presented [0-9]*" | head -1 | awk '{print $NF}'; }
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
# Runs a program with the monotonic clock read just before the exec, for its start-up clock.
stamped() { python3 -c 'import os, sys, time
os.environ["KORVALO_EXEC_MONOTONIC_NS"] = str(time.clock_gettime_ns(time.CLOCK_MONOTONIC))
os.execv(sys.argv[1], sys.argv[1:])' "$@"; }
game() { rm -f "$work/s.json"; stamped "$build/korvalo2" --settings "$work/s.json" "$@" 2>&1; }

menu=(); match_cold=(); match_warm=(); switch_warm=(); bare=(); cold_renders=0; warm_renders=0
load_started() { grep -o "${1:-}background load started [0-9]*" | head -1 | awk '{print $NF}'; }
for ((i = 0; i < runs; i++)); do
  rm -rf "$XDG_CACHE_HOME"
  # The bot passes the main menu to the match: half a second to close the options panel of a first launch,
  # half a second more to press "1  PLAYER", then the 0.3 s start animation; the rest is the switch.
  out=$(game --autoplay --frames 120)
  match_cold+=("$(first_frame "scene 2: " <<<"$out")")
  cold_renders=$(grep -c "Audio: rendered" <<<"$out" || true)
  out=$(game --autoplay --frames 120)
  menu+=("$(first_frame "scene 1: " <<<"$out")")
  match_warm+=("$(first_frame "scene 2: " <<<"$out")")
  # From the end of the start button's animation, when the match begins to load, to its first frame.
  switch_warm+=($(( $(first_frame "scene 2: " <<<"$out") - $(load_started "scene 2: " <<<"$out") )))
  warm_renders=$(grep -c "Audio: rendered" <<<"$out" || true)
  bare+=("$(stamped "$build/korvalo_bare_window" 2>&1 | first_frame)")
done
m=$(printf '%s\n' "${menu[@]}" | median)
mc=$(printf '%s\n' "${match_cold[@]}" | median)
mw=$(printf '%s\n' "${match_warm[@]}" | median)
sw=$(printf '%s\n' "${switch_warm[@]}" | median)
b=$(printf '%s\n' "${bare[@]}" | median)

row() { printf '%-46s %12s %12s %8s  %s\n' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1fx", a / b; else print "-" }'; }
row "figure" "game" "peer" "ratio" "budget"
row "cold start to the main menu's first frame (ms)" "$m" "$b" "$(ratio "$m" "$b")" "2x the peer"
row "start to the match via the menu, warm (ms)" "$mw" "$b" "$(ratio "$mw" "$b")" "less ~1.3 s in the menu"
row "start to the match via the menu, first run" "$mc" "$b" "$(ratio "$mc" "$b")" "less ~1.3 s in the menu"
row "menu's start (its load) to the match, warm (ms)" "$sw" "-" "-" "under 100 ms"
row "sounds rendered: first run / second start" "$cold_renders / $warm_renders" "-" "-" "0 on a second start"
# The main menu's "2  PLAYERS" with the two-player mode open, from the end of its start animation to the
# two-player match's first frame, warm (the cache filled by the runs above).
printf 'set-setting int openLevels 6\nscene 1\nwait 30\nkey back\nwait 30\nclick-text "2  PLAYERS"\nwait 60\nquit\n' \
  >"$work/two-player.script"
two=()
for ((i = 0; i < runs; i++)); do
  out=$(game --script "$work/two-player.script")
  two+=($(( $(first_frame "scene 3: " <<<"$out") - $(load_started "scene 3: " <<<"$out") )))
done
tw=$(printf '%s\n' "${two[@]}" | median)
row "menu's 2 PLAYERS (its load) to the match (ms)" "$tw" "-" "-" "under 100 ms"
# The game's peak memory at the first frame of SCENE, as its log says it, and over the whole run, as
# /usr/bin/time %M gives it: "at-first-frame-KiB whole-run-KiB".
peaks_kib() {
  local scene=$1
  shift
  /usr/bin/time -f %M -o "$work/rss" "$@" 2>"$work/err" >/dev/null
  local at
  at=$(grep -o "scene $scene: first frame presented [0-9]* ms after start (peak memory [0-9.]*" "$work/err" |
    head -1 | awk '{printf "%d", $NF * 1024}' || true)
  echo "${at:-0} $(tail -1 "$work/rss")"
}
mib() { awk '{printf "%.1f", $1 / 1024}'; }
if [[ -x /usr/bin/time ]]; then
  # To an interactive match: the bot passes the menu and the match runs for a second. A first run renders
  # every sound and picture on the way; its whole run goes on until the sounds of every level are rendered.
  first_c=(); whole_c=(); first_w=(); whole_w=()
  for ((i = 0; i < memory_runs; i++)); do
    rm -rf "$XDG_CACHE_HOME" "$work/s.json"
    read -r at whole < <(peaks_kib 2 "$build/korvalo2" --settings "$work/s.json" --autoplay --frames 150)
    first_c+=("$at"); whole_c+=("$whole")
    rm -f "$work/s.json"
    read -r at whole < <(peaks_kib 2 "$build/korvalo2" --settings "$work/s.json" --autoplay --frames 150)
    first_w+=("$at"); whole_w+=("$whole")
  done
  bm=$(peak_kib "$build/korvalo_bare_window" | mib)
  for figure in "first_w:peak MiB to the match's first frame, warm" \
                "first_c:peak MiB to the match's 1st frame, first run" \
                "whole_w:peak MiB to the match + 1 s, warm" \
                "whole_c:peak MiB, first run, all sounds rendered"; do
    declare -n values="${figure%%:*}"
    m=$(printf '%s\n' "${values[@]}" | median | mib)
    row "${figure#*:}" "$m" "$bm" "$(ratio "$m" "$bm")" "4x the peer"
    unset -n values
  done
fi
if [[ "${FRAMES:-1}" != 0 && -x "$build/korvalo_bench" ]]; then
  # Each benchmark FRAME_REPS times (default 3), its best run kept: other work on the machine only slows a run.
  "$build/korvalo_bench" --benchmark_format=json --benchmark_repetitions="${FRAME_REPS:-3}" \
    --benchmark_filter='BM_MatchFrame$|BM_TwoPlayerFrame|BM_BusySceneFrame|BM_AutoplaySimulationSpeed|BM_DrawSinglePlayerMatch|BM_DrawTwoPlayerMatch|BM_DrawMainMenu' \
    2>/dev/null >"$work/bench.json"
  python3 - "$work/bench.json" <<'EOF'
import json, sys
# name: (figure, budget in ms, or None for the simulation speed, whose budget is a floor)
figures = {"BM_MatchFrame": ("match frame, logic and physics (ms)", 0.01),
           "BM_BusySceneFrame": ("200 objects, 50 bodies, logic and physics (ms)", 0.01),
           "BM_DrawSinglePlayerMatch/dialogue:0": ("drawn match frame, 1080 x 1920 software (ms)", 4.0),
           "BM_DrawSinglePlayerMatch/dialogue:1": ("drawn pre-match dialogue, software (ms)", 4.0),
           "BM_TwoPlayerFrame": ("two-player frame, logic and physics (ms)", 0.01),
           "BM_DrawTwoPlayerMatch/dialogue:0": ("drawn two-player frame, software (ms)", 4.0),
           "BM_DrawTwoPlayerMatch/dialogue:1": ("drawn two-player dialogue, dummy falling (ms)", 4.0),
           "BM_DrawMainMenu/spinning:0": ("drawn menu frame, options open, software (ms)", 4.0),
           "BM_DrawMainMenu/spinning:1": ("drawn menu frame, yin-yang spinning (ms)", 4.0),
           "BM_AutoplaySimulationSpeed": ("headless simulation (x real time)", None)}
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
best = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["name"] not in figures or b.get("run_type", "iteration") != "iteration":
        continue
    # The fastest repetition: a frame's time, or the simulation's speed.
    if figures[b["name"]][1] is None:
        value = b["times_real_time"]
        better = b["name"] not in best or value > best[b["name"]]
    else:
        value = b["real_time"] * scale[b["time_unit"]]
        better = b["name"] not in best or value < best[b["name"]]
    if better:
        best[b["name"]] = value
for name, (label, budget) in figures.items():
    if name not in best:
        continue
    if budget is None:
        speed = best[name]
        print(f"{label:<46} {speed:12.0f} {'-':>12} {speed / 1500:7.2f}x  at least 1500x (ratio to it)")
    else:
        ms = best[name]
        print(f"{label:<46} {ms:12.4f} {'-':>12} {ms / budget:7.2f}x  under {budget} ms (ratio to it)")
EOF
fi
# ---- Drawn frames of replayed real matches (bench/replay-draw.sh; REPLAYS=0 skips them) ----
# The worst 95th percentile of each thing the screen shows over every recorded match, against 4 ms.
if [[ "${REPLAYS:-1}" != 0 && -x "$build/korvalo_replay_draw" ]]; then
  BUILD="$build" bench/replay-draw.sh | grep '^worst 95th percentile'
fi
# ---- end of the replayed matches ----
