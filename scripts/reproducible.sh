#!/usr/bin/env bash
# Reproducible package, run by CI: builds the Debian package twice, from two fresh clones of
# the checked-out commit at paths of different lengths, one after the other, the second with
# another user, host name, time zone, locale and umask; the two .deb files must be byte-identical.
# If they differ, diffoscope's report on them is printed and the script fails. Needs root
# (for the host name), git, dpkg-dev and diffoscope.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

clone() {
  git clone --quiet --no-local "$repo" "$1"
  git -C "$1" checkout --quiet --detach "$commit"
}
# The program, built in the clone $0, and its package. CPack gives the .deb's members the modes
# the umask leaves, so packaging runs with umask 022, as dpkg-buildpackage does.
build='cmake -S "$0" -B "$0/build" -DTORVANE_TESTS=OFF -DTORVANE_BENCH=OFF -DTORVANE_RENDERER=OFF >/dev/null
  cmake --build "$0/build" -j"$(nproc)" >/dev/null
  umask 0022
  cmake --build "$0/build" --target package >/dev/null'

start=$SECONDS
first="$work/a/torvane"
second="$work/second-build-of/the-same-commit"
clone "$first"
bash -euc "$build" "$first"
clone "$second"
chown -R nobody:nogroup "$second"
chmod 755 "$work" "$work/second-build-of"
unshare --uts bash -euc 'hostname reproducible-second-build
  exec setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env \
    env HOME=/tmp PATH=/usr/bin:/bin TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 bash -euc "umask 0002; $1" "$0"' "$second" "$build"

debs=("$first"/build/*.deb "$second"/build/*.deb)
sha256sum "${debs[@]}" | sed "s|$work/||"
if ! cmp -s "${debs[@]}"; then
  diffoscope --text - "${debs[@]}" || true
  echo "reproducible.sh: the two builds of the package differ" >&2
  exit 1
fi
echo "== reproducible package: $((SECONDS - start)) s"
