#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing from the named sets:
#   program  building the program itself (scripts/run.sh)
#   test     everything scripts/test.sh and scripts/bench.sh use besides the program: the
#            renderer, the tests, the end-to-end suite's X server, window managers and Wayland
#            compositor (weston, with the title bar plugin SDL draws through), the fuzz build,
#            and the tools that check the installed tree and the package
# With no set named, both.
set -euo pipefail

program=(cmake g++ make pkg-config libsdl2-dev libturbojpeg0-dev libx11-dev)
test=(
  libcairo2-dev libjpeg62-turbo-dev
  libgtest-dev
  xvfb libxtst-dev libxdamage-dev libxext-dev libpng-dev
  openbox matchbox-window-manager
  weston libdecor-0-plugin-1-cairo libwayland-dev
  clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev lintian
)

sets=("$@")
((${#sets[@]})) || sets=(program test)
packages=()
for name in "${sets[@]}"; do
  case $name in
    program) packages+=("${program[@]}") ;;
    test) packages+=("${program[@]}" "${test[@]}") ;;
    *) echo "install-deps.sh: unknown set \"$name\" (program, test)" >&2; exit 2 ;;
  esac
done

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
