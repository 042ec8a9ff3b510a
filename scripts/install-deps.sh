#!/usr/bin/env bash
# Installs what building, running and testing torvane need, where it is missing (Debian 12).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libturbojpeg0-dev libjpeg62-turbo-dev libcairo2-dev
  libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils x11-apps libx11-dev libxtst-dev libxdamage-dev libpng-dev openbox matchbox-window-manager
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
