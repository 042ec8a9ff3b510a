#!/usr/bin/env bash
# scripts/third-party.sh SYSTEM DIR
# Builds the libraries the program links for another system (SYSTEM: windows or web) from
# Debian 12's own source packages, at the versions of the Linux -dev packages installed here so
# that every system runs the same code, as static libraries installed under DIR/prefix. The
# sources come through a private apt configuration that adds a deb-src entry for the registry
# this machine already uses; apt checks them against its signed index. A library already
# installed under DIR is not built again.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
system=$1
dir=$(mkdir -p "$2" && cd "$2" && pwd)
prefix=$dir/prefix
jobs=$(nproc)

# Per system: how CMake configures for it, and each library's options there.
case $system in
  windows)
    configure=(cmake -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake")
    jpeg_options=(-DWITH_SIMD=ON)
    sdl_options=()
    with_googletest=yes  # the unit tests run under Wine
    ;;
  web)
    configure=(cmake -DCMAKE_TOOLCHAIN_FILE="$here/cmake/emscripten.cmake")
    # The page downloads all of it: SDL with only what the program uses (video, events, timers;
    # the canvas surface, no renderer) and built for size; its hot path is one copy per frame.
    jpeg_options=(-DWITH_SIMD=OFF -DWITH_JAVA=OFF -DWITH_ARITH_ENC=OFF -DWITH_ARITH_DEC=OFF)
    sdl_options=(-DCMAKE_BUILD_TYPE=MinSizeRel -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF
                 -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_FILESYSTEM=OFF -DSDL_LOCALE=OFF
                 -DSDL_MISC=OFF -DSDL_LOADSO=OFF -DSDL_THREADS=OFF -DSDL_RENDER=OFF -DSDL_OPENGL=OFF
                 -DSDL_OPENGLES=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF)
    with_googletest=yes  # the unit tests run under node
    ;;
  *) echo "third-party.sh: unknown system \"$system\" (windows, web)" >&2; exit 2 ;;
esac

# The source package and version behind an installed -dev package, as apt-get source takes it.
source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }

fetch_sources() {
  local apt=$dir/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources"
  local uri
  uri=$("$here/scripts/debian-mirror.sh" bookworm)
  printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s bookworm main\n' "$uri" \
    > "$apt/sources/debian-src.list"
  # As root, apt would hand the download to its _apt user, who cannot write into DIR.
  local opts=(-o APT::Sandbox::User=root -o Dir::Etc::SourceList="$apt/sources/debian-src.list" -o Dir::Etc::SourceParts=/dev/null
              -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
  apt-get "${opts[@]}" -qq update
  (cd "$dir" && apt-get "${opts[@]}" -qq source "$(source_of libsdl2-dev)" "$(source_of libturbojpeg0-dev)" >/dev/null)
}

# build NAME SOURCE_DIR OPTION...: configures, builds and installs one CMake project into the
# prefix; again only when its options changed (NAME.done holds those it was built with).
build() {
  local name=$1 source=$2
  shift 2
  [ -e "$dir/$name.done" ] && [ "$(cat "$dir/$name.done")" = "$*" ] && return
  echo "third-party.sh: building $name for $system" >&2
  rm -rf "$dir/build-$name"
  "${configure[@]}" -S "$source" -B "$dir/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DTORVANE_THIRD_PARTY="$prefix" "$@" >"$dir/build-$name.log" 2>&1 ||
    { tail -n 30 "$dir/build-$name.log" >&2; exit 1; }
  cmake --build "$dir/build-$name" -j"$jobs" --target install >>"$dir/build-$name.log" 2>&1 ||
    { tail -n 30 "$dir/build-$name.log" >&2; exit 1; }
  echo "$*" > "$dir/$name.done"
}

if [ ! -e "$dir/sdl2.done" ] || [ ! -e "$dir/libjpeg-turbo.done" ]; then
  rm -rf "$dir"/libsdl2-*/ "$dir"/libjpeg-turbo-*/
  fetch_sources
fi
sdl_source=$(ls -d "$dir"/libsdl2-*/ 2>/dev/null | head -n 1 || true)
jpeg_source=$(ls -d "$dir"/libjpeg-turbo-*/ 2>/dev/null | head -n 1 || true)
build libjpeg-turbo "$jpeg_source" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON "${jpeg_options[@]}"
build sdl2 "$sdl_source" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF "${sdl_options[@]}"
if [ "$with_googletest" = yes ]; then
  build googletest /usr/src/googletest -DBUILD_GMOCK=OFF
fi
echo "$prefix"
