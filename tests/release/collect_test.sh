#!/usr/bin/env bash
# tests/release/collect_test.sh RELEASE_SCRIPT CHANGELOG SCRATCH
# scripts/release.sh --collect run in a scratch checkout (the script and a build's changelog)
# with stand-in artifacts: what dist/ holds when everything is there, that the site's archive
# does not depend on the files' times or modes, and that each artifact missing is named and
# leaves dist/ as it was.
set -euo pipefail
script=$1 changelog=$2 scratch=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

name=$(dpkg-parsechangelog -l "$changelog" -S Source)
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
epoch=$(dpkg-parsechangelog -l "$changelog" -S Timestamp)
arch=$(dpkg --print-architecture)
artifacts=(
  build/packaging/changelog
  "build/tests/install/package/${name}_${version}_${arch}.deb"
  "build-windows/$name-$version-win64-setup.exe"
  "build-windows/$name-$version-win64.zip"
  "build-web/$name.html"
  "build-web/site/$name.html"
  "build-web/site/$name.js"
  "build-web/site/$name.wasm"
)
web=$name-$version-web.tar.gz

rm -rf "$scratch"
mkdir -p "$scratch/scripts"
cp "$script" "$scratch/scripts/release.sh"
cd "$scratch"
for artifact in "${artifacts[@]:1}"; do
  mkdir -p "$(dirname "$artifact")"
  echo "stand-in for $artifact" >"$artifact"
done
# As the linker leaves it.
chmod 755 "build-web/site/$name.wasm"
# The build's changelog with an earlier version's entry after it, which the notes leave out.
mkdir -p build/packaging
{
  cat "$changelog"
  printf '\n%s (0.0.1) unstable; urgency=medium\n\n  * An earlier version.\n\n' "$name"
  printf ' -- A <a@example.invalid>  Mon, 01 Jan 2024 00:00:00 +0000\n'
} >build/packaging/changelog

collect() { scripts/release.sh --collect >collect.out 2>collect.err; }

# dist/ holds the release's files and nothing else, each in SHA256SUMS.
expected=$(printf '%s\n' RELEASE-NOTES.md SHA256SUMS "$web" "${artifacts[@]:1:4}" | sed 's,.*/,,' | sort)
check_dist() {
  local actual summed
  actual=$(ls dist)
  [ "$actual" = "$expected" ] || fail "dist/: expected
$expected
got
$actual"
  summed=$(awk '{ print $2 }' dist/SHA256SUMS | sort)
  [ "$summed" = "$(grep -vx SHA256SUMS <<<"$expected")" ] || fail "SHA256SUMS names
$summed"
  (cd dist && sha256sum --strict --quiet -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS"
}

# Everything there.
collect || fail "collect with every artifact failed: $(cat collect.err)"
check_dist
for artifact in "${artifacts[@]:1:4}"; do
  cmp -s "$artifact" "dist/${artifact##*/}" || fail "dist/${artifact##*/} is not $artifact"
done
# The notes carry this version's entry, and no other's.
entry=$(sed -n '3p' "$changelog" | sed 's/^  //')
grep -qxF "$entry" dist/RELEASE-NOTES.md || fail "RELEASE-NOTES.md lacks \"$entry\""
head -n 1 dist/RELEASE-NOTES.md | grep -qF "$name $version" || fail "RELEASE-NOTES.md heading: $(head -n 1 dist/RELEASE-NOTES.md)"
if grep -q '^ -- \|; urgency=\|An earlier version' dist/RELEASE-NOTES.md; then
  fail "RELEASE-NOTES.md carries more than this version's changes:
$(cat dist/RELEASE-NOTES.md)"
fi
# The site's three files, sorted, under one folder, owned by 0:0 and dated the release date.
listing=$(tar --numeric-owner --full-time -tvzf "dist/$web")
date=$(date -u -d "@$epoch" '+%F %T')
dir=${web%.tar.gz}
want="drwxr-xr-x 0/0 0 $date $dir/
-rw-r--r-- 0/0 $(stat -c %s "build-web/site/$name.html") $date $dir/$name.html
-rw-r--r-- 0/0 $(stat -c %s "build-web/site/$name.js") $date $dir/$name.js
-rw-r--r-- 0/0 $(stat -c %s "build-web/site/$name.wasm") $date $dir/$name.wasm"
got=$(echo "$listing" | awk '{ print $1, $2, $3, $4, $5, $6 }')
[ "$got" = "$want" ] || fail "$web: expected
$want
got
$got"
first=$(sha256sum <"dist/$web")

# Other times and modes give the same archive, and an earlier release's file goes.
touch -d '2001-02-03 04:05:06' build-web/site/*
chmod 664 "build-web/site/$name.js"
chmod 775 build-web/site
chmod 700 "build-web/site/$name.wasm"
touch "dist/$name-0.0.1-win64.zip"
collect || fail "second collect failed: $(cat collect.err)"
check_dist
[ "$(sha256sum <"dist/$web")" = "$first" ] || fail "$web differs with other file times and modes"

# Each one missing: refused, named, and dist/ as it was.
before=$(cd dist && sha256sum -- *)
for artifact in "${artifacts[@]}"; do
  mv "$artifact" "$artifact.away"
  if collect; then
    fail "collect without $artifact succeeded"
  fi
  grep -qF "missing $artifact" collect.err || fail "without $artifact, expected it named, got: $(cat collect.err)"
  [ "$(cd dist && sha256sum -- *)" = "$before" ] || fail "without $artifact, dist/ changed"
  mv "$artifact.away" "$artifact"
done
echo "collect: every artifact, a reproducible site archive, each of ${#artifacts[@]} missing refused"
