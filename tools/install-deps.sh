#!/usr/bin/env bash
# Installs the Debian packages the game needs ("play") or the game and its tests need ("test"), only when absent.
set -euo pipefail
game=(cmake g++ make pkg-config ccache libbox2d-dev libsdl2-dev libsdl2-ttf-dev librsvg2-dev libcairo2-dev
      nlohmann-json3-dev fonts-dejavu-core libstb-dev)
tests=(libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick)
wanted=("${game[@]}")
[[ "${1:-play}" == test ]] && wanted+=("${tests[@]}")
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
