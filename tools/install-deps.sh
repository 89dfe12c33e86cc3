#!/usr/bin/env bash
# Installs the Debian packages the game needs ("play") or the game and its tests need ("test"), only when absent.
# When another package manager holds apt's locks (an automatic update, a second ./test.sh), it waits for it to
# finish, up to KORVALO_APT_WAIT seconds (15 minutes unless set), instead of failing at once.
set -euo pipefail
# clang-16 compiles the game (tools/build.sh); it uses g++'s standard library.
game=(cmake g++ clang-16 make ninja-build pkg-config ccache libbox2d-dev libsdl2-dev libsdl2-ttf-dev librsvg2-dev libcairo2-dev
      nlohmann-json3-dev fonts-dejavu-core libstb-dev)
play=(xdg-utils)  # xdg-open, which opens the About page's links in the player's browser and mail program
tests=(libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick
       librsvg2-bin desktop-file-utils appstream dpkg-dev  # the icons and the package check
       libclang-rt-16-dev)  # the fuzzers (tools/fuzz.sh): libFuzzer and clang's sanitizers
tests+=(jq)  # the replays' end states (tools/record-replays.sh) and the sanitised soak's checks
mode="${1:-play}"
wanted=("${game[@]}")
[[ "$mode" == play ]] && wanted+=("${play[@]}")
[[ "$mode" == test ]] && wanted+=("${tests[@]}")
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
wait_seconds="${KORVALO_APT_WAIT:-900}"
[[ "$wait_seconds" =~ ^[0-9]+$ ]] || { echo "KORVALO_APT_WAIT must be a number of seconds" >&2; exit 2; }

# Runs apt-get with its arguments. dpkg's lock is waited for by apt itself; the package lists' lock, which
# apt-get update takes, is not in every apt, so a run that found a lock held is tried again every 5 seconds.
apt_get() {
  local deadline=$((SECONDS + wait_seconds)) told="" out status
  while :; do
    status=0
    out=$(DEBIAN_FRONTEND=noninteractive $sudo apt-get -o "DPkg::Lock::Timeout=$wait_seconds" "$@" 2>&1) || status=$?
    if [[ $status -ne 0 ]] && grep -qE "Could not get lock|Unable to lock|is held by process" <<<"$out" &&
       (( SECONDS < deadline )); then
      [[ -z "$told" ]] && echo "Waiting for another package manager to finish (apt's lock is held)..." >&2
      told=1
      sleep 5
      continue
    fi
    if [[ -n "$out" ]]; then
      if [[ $status -eq 0 ]]; then printf '%s\n' "$out"; else printf '%s\n' "$out" >&2; fi
    fi
    return "$status"
  done
}

apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
