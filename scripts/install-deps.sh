#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing from the named sets:
#   program  building the program itself (scripts/run.sh)
#   test     everything scripts/test.sh and scripts/bench.sh use besides the program: the
#            renderer, the tests, the end-to-end suite's X server, window managers and Wayland
#            compositor (weston, with the title bar plugin SDL draws through), the fuzz build,
#            the tools that check the installed tree and the package, clang-format and
#            clang-tidy for the code's own checks; and the windows and web sets, whose builds
#            and programs it tests too
#   windows  cross-building for Windows and running it there (scripts/build-windows.sh): the
#            MinGW-w64 compilers, the libraries' assembler, the icon tool, NSIS and Wine
#   web      building the program as a web page (scripts/build-web.sh)
#   ci       what CI adds (.ci/run): a throwaway Debian chroot for the plain build, and a
#            report on two builds of the package that differ
# With no set named, program and test.
set -euo pipefail

# dpkg-dev: dpkg-buildflags, for the hardening flags Debian builds with.
program=(cmake g++ make pkg-config dpkg-dev libsdl2-dev libturbojpeg0-dev libx11-dev)
# The -dev packages name the library versions built for WebAssembly; dpkg-dev unpacks their sources.
web=(emscripten cmake make pkg-config dpkg-dev libsdl2-dev libturbojpeg0-dev)
test=(
  libcairo2-dev libjpeg62-turbo-dev libgif-dev
  libgtest-dev
  xvfb libxtst-dev libxdamage-dev libxext-dev libpng-dev
  openbox matchbox-window-manager
  weston libdecor-0-plugin-1-cairo libwayland-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  desktop-file-utils appstream lintian devscripts
  # The page's three engines: Chromium, Firefox, and WebKit (whose library ships its test browser).
  chromium firefox-esr libwebkit2gtk-4.1-0
)
windows=(g++-mingw-w64-x86-64 mingw-w64-tools nasm icoutils nsis wine wine64 googletest dpkg-dev)
ci=(debootstrap git diffoscope)

sets=("$@")
((${#sets[@]})) || sets=(program test)
packages=()
for name in "${sets[@]}"; do
  case $name in
    program) packages+=("${program[@]}") ;;
    test) packages+=("${program[@]}" "${test[@]}" "${windows[@]}" "${web[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    web) packages+=("${web[@]}") ;;
    ci) packages+=("${ci[@]}") ;;
    *) echo "install-deps.sh: unknown set \"$name\" (program, test, windows, web, ci)" >&2; exit 2 ;;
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
