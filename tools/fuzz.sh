#!/usr/bin/env bash
# Builds the fuzzers with clang-16 (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) into build-fuzz and
# runs each for a bounded time on a copy of its seed corpus and regression cases, so that nothing the run finds
# or adds lands in the repository. A crash, a hang, an allocation past the limit or a sanitizer report fails the
# run and names the input that caused it (docs/fuzzing.md says how to keep it as a regression case).
# Usage: tools/fuzz.sh [SECONDS] [NAME...]
#   SECONDS  how long each fuzzer runs (default $KORVALO_FUZZ_SECONDS, else 20)
#   NAME     the fuzzers to run (Settings, RichText, Script, Recipe, PictureCache, ClipCache); default all
# Environment: KORVALO_FUZZ_JOBS fuzzers run at once (default: the number of cores),
#              KORVALO_FUZZ_DIR the build folder (default build-fuzz; tools/sanitize.sh's build-asan has them
#              too), KORVALO_FUZZ_KEEP=1 keeps the work folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-${KORVALO_FUZZ_SECONDS:-20}}"
shift || true
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "fuzz.sh: SECONDS must be a whole number, not \"$seconds\"" >&2; exit 2; }
dir="${KORVALO_FUZZ_DIR:-build-fuzz}"
jobs="${KORVALO_FUZZ_JOBS:-$(nproc)}"
compiler=clang++-16
command -v "$compiler" >/dev/null || { echo "fuzz.sh: $compiler is missing (tools/install-deps.sh test installs it)" >&2; exit 2; }

# Only the libraries the fuzzers link, in batches, at -O1 with line tables: enough for every report to name
# its file and line, and half the build time of -O2 -g. The game, the tests and the benchmarks are not built;
# CMakeLists.txt says which libraries carry the sanitizers.
args=(-DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALO_FUZZ=ON
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0)
if [[ ! -f "$dir/CMakeCache.txt" ]] && command -v ninja >/dev/null; then
  args+=(-G Ninja)
fi
# A sanitised suite build (tools/sanitize.sh) has the fuzzers already, built with its own flags: it is kept as
# it is configured.
if ! grep -q '^KORVALO_FUZZERS_IN_SUITE:BOOL=ON$' "$dir/CMakeCache.txt" 2>/dev/null; then
  cmake -S . -B "$dir" "${args[@]}" >/dev/null
fi
cmake --build "$dir" -j "$(nproc)" --target korvalo_fuzzers

names=("$@")
if [[ ${#names[@]} -eq 0 ]]; then
  for main in tests/fuzz/*Fuzzer.cpp; do names+=("$(basename "$main" Fuzzer.cpp)"); done
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/korvalo-fuzz-run-XXXXXX")
if [[ "${KORVALO_FUZZ_KEEP:-}" == 1 ]]; then
  echo "fuzz.sh: the corpora, logs and findings of this run stay in $work"
else
  trap 'rm -rf "$work"' EXIT
fi
# Reports name functions, files and lines with clang's own symbolizer.
[[ -x /usr/lib/llvm-16/bin/llvm-symbolizer ]] && export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-16/bin/llvm-symbolizer
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
# The text fuzzer draws glyphs; the readers never open a window or a sound device.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# One fuzzer on a copy of its corpus; its log and any input that failed stay in the work folder.
run_one() {
  local name=$1 corpus="$work/$1/corpus" out="$work/$1"
  mkdir -p "$corpus"
  find "tests/fuzz/$name" -type f -exec cp -t "$corpus" {} +
  # The words of the format, where the fuzzer has them, reach the reader's keys and tags sooner.
  local dict=()
  [[ -f "tests/fuzz/$name.dict" ]] && dict=(-dict="tests/fuzz/$name.dict")
  # A reader that takes more than 10 s over one input, or 512 MiB at once, has hung or lost its bounds.
  TMPDIR="$out" "$dir/${name}Fuzzer" -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=512 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/" "${dict[@]}" "$corpus" >"$out/log" 2>&1
}

failed=()
pids=()
for name in "${names[@]}"; do
  [[ -x "$dir/${name}Fuzzer" ]] || { echo "fuzz.sh: no fuzzer called $name" >&2; exit 2; }
  run_one "$name" &
  pids+=($!)
  # At most $jobs at once: wait for the oldest before starting another.
  if (( ${#pids[@]} >= jobs )); then
    wait "${pids[0]}" || true
    pids=("${pids[@]:1}")
  fi
done
wait || true

for name in "${names[@]}"; do
  log="$work/$name/log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  found=$(find "$work/$name" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' \
    -o -name 'leak-*' \) | head -1)
  if [[ -n "$found" ]] || ! grep -q 'Done [0-9]* runs' "$log"; then
    failed+=("$name")
    echo "fuzz $name: FAILED after $runs runs; the log:" >&2
    tail -n 60 "$log" >&2
    if [[ -n "$found" ]]; then
      mkdir -p "$dir/findings"
      cp "$found" "$dir/findings/$name-$(basename "$found")"
      echo "the input: $dir/findings/$name-$(basename "$found") (docs/fuzzing.md: keep it in tests/fuzz/$name/regressions/)" >&2
    fi
  else
    echo "fuzz $name: $runs runs in ${seconds} s ($speed a second), coverage ${cov:-?}, nothing found"
  fi
done
[[ ${#failed[@]} -eq 0 ]] || { echo "fuzzers that found something: ${failed[*]}" >&2; exit 1; }
