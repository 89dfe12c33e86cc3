#!/usr/bin/env bash
# Compiles every source file of the game, its test fixtures and its benchmarks on its own: no batches, no
# precompiled headers, as far as the compiler's checks go (no code is generated, so this costs a fifth of a
# build). The builds batch files and share precompiled headers, and there a file that leans on an include it does
# not make itself still compiles; here it fails, with the compiler's message. The tests (*Test.cpp) are left out:
# each is built alone, and its precompiled header is GoogleTest, which it includes itself. CI treats warnings as
# errors here as well. It compiles with GCC, where the builds use clang, so that the code and its warnings stay
# clean for both compilers.
# Usage: tools/check-alone.sh [folder for the compile commands] [file filter (extended regex)]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-alone}"
filter="${2:-.}"
werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
args=(-DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug -DKORVALO_WERROR=$werror -DCMAKE_UNITY_BUILD=OFF
  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_CXX_FLAGS_DEBUG=-O0)
if [[ ! -f "$dir/CMakeCache.txt" ]] && command -v ninja >/dev/null; then
  args+=(-G Ninja)
fi
# Only configured: the compile commands are all this needs.
cmake -S . -B "$dir" "${args[@]}" >/dev/null

python3 - "$dir/compile_commands.json" "$filter" "$(nproc)" <<'EOF'
import concurrent.futures, json, re, shlex, subprocess, sys

commands_file, pattern, jobs = sys.argv[1], re.compile(sys.argv[2]), int(sys.argv[3])
entries = [e for e in json.load(open(commands_file))
           if pattern.search(e["file"]) and not e["file"].endswith("Test.cpp")]


def syntax_only(entry):
    words = shlex.split(entry["command"])
    out, skip = [], False
    for w in words:
        if skip:
            skip = False
        elif w in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif w not in ("-MD", "-MMD", "-c"):
            out.append(w)
    run = subprocess.run(out + ["-fsyntax-only"], cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], run.returncode, run.stderr


failed = 0
with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
    for name, code, err in pool.map(syntax_only, entries):
        if code != 0 or err.strip():
            sys.stderr.write(err)
        if code != 0:
            failed += 1
            sys.stderr.write(f"does not compile on its own: {name}\n")
print(f"{len(entries) - failed} of {len(entries)} files compile on their own")
sys.exit(1 if failed else 0)
EOF
