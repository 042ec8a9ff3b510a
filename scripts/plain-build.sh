#!/usr/bin/env bash
# The plain build as a newcomer meets it, run by CI: in a throwaway Debian chroot of this
# machine's release that holds nothing but a minimal system, a fresh clone of the checked-out
# commit installs the program's build dependencies (scripts/install-deps.sh program, as
# scripts/run.sh does) and then builds with the default `cmake -S . -B build && cmake --build build`.
# Fails if either step fails. Needs root, debootstrap and git.
#
# The minimal system (debootstrap --variant=minbase) is made once from the Debian mirror that
# this machine's apt reads, and kept in TORVANE_CHROOT_CACHE (default /var/cache/torvane-ci);
# each run works on a fresh copy of it, which is removed at the end.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cache=${TORVANE_CHROOT_CACHE:-/var/cache/torvane-ci}
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
base="$cache/$suite-minbase"

if [ ! -d "$base" ]; then
  from=$("$repo/scripts/debian-mirror.sh" "$suite")
  echo "== making the $suite base tree from $from (cached in $base)"
  start=$SECONDS
  mkdir -p "$cache"
  partial=$(mktemp -d "$base.partial.XXXXXX")
  debootstrap --variant=minbase "$suite" "$partial" "$from" >"$partial.log" 2>&1 ||
    { tail -n 20 "$partial.log" >&2; rm -rf --one-file-system "$partial"; exit 1; }
  rm -f "$partial.log"
  # A half-made tree is never taken for the cached one.
  mv "$partial" "$base"
  echo "== base tree: $((SECONDS - start)) s"
fi

work=$(mktemp -d /var/tmp/torvane-plain.XXXXXX)
root="$work/root"
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" || umount -l "${mounted[i]}"; done
  # Never removes through a mount that is still there.
  if ! grep -q " $work/" /proc/self/mounts; then rm -rf --one-file-system "$work"; fi
}
trap cleanup EXIT

start=$SECONDS
cp -a "$base" "$root"
# apt and the maintainer scripts want the kernel's and the devices' file systems.
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --bind /dev "$root/dev" && mounted+=("$root/dev")
mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts")
cp /etc/resolv.conf "$root/etc/resolv.conf"
git clone --quiet --no-local "$repo" "$root/src/torvane"
git -C "$root/src/torvane" checkout --quiet --detach "$(git -C "$repo" rev-parse HEAD)"
echo "== fresh copy and clone: $((SECONDS - start)) s"

start=$SECONDS
chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  bash -euc 'cd /src/torvane
    scripts/install-deps.sh program
    cmake -S . -B build
    cmake --build build -j"$(nproc)"
    test -x build/torvane'
echo "== plain build in a fresh $suite: $((SECONDS - start)) s"
