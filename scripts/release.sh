#!/usr/bin/env bash
# scripts/release.sh [--collect]
# A release of the checked-out commit in dist/: the Debian package, the Windows installer and
# zip, the web page as one file and its three-file form as a tar.gz, release notes made from
# this version's changelog entry, and SHA256SUMS.
#   scripts/release.sh            refuses a checkout with changes, then runs scripts/test.sh,
#                                 which builds and tests everything and ends with --collect,
#                                 and lists dist/ with sizes
#   scripts/release.sh --collect  gathers what scripts/test.sh built and tested into dist/,
#                                 building nothing again; fails naming each artifact missing
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --collect ]; then
  if [ $# -ne 0 ]; then
    echo "usage: scripts/release.sh [--collect]" >&2
    exit 2
  fi
  if [ -n "$(git status --porcelain)" ]; then
    echo "release.sh: the checkout has uncommitted or untracked files (see git status); release a clean commit" >&2
    exit 1
  fi
  scripts/test.sh
  echo "== dist/"
  (cd dist && stat -c '%s %n' -- * | numfmt --to=iec --format='%8f' --field=1)
  exit 0
fi

# The changelog the Debian package carries, generated from packaging/changelog.in: its first
# entry names and dates this version.
changelog=build/packaging/changelog
if [ ! -f "$changelog" ]; then
  echo "release.sh: missing $changelog: run scripts/test.sh first" >&2
  exit 1
fi
fields=$(dpkg-parsechangelog -l "$changelog")
field() { sed -n "s/^$1: //p" <<<"$fields"; }
name=$(field Source)
version=$(field Version)
epoch=$(field Timestamp)
arch=$(dpkg --print-architecture)

# The package is the one the debian_package check built with the build's CPack configuration and
# judged (tests/install/check_package.cmake); nothing else builds one in the test command.
deb=build/tests/install/package/${name}_${version}_${arch}.deb
setup=build-windows/$name-$version-win64-setup.exe
zip=build-windows/$name-$version-win64.zip
page=build-web/$name.html
site=build-web/site
site_files=("$site/$name.html" "$site/$name.js" "$site/$name.wasm")

missing=()
for artifact in "$deb" "$setup" "$zip" "$page" "${site_files[@]}"; do
  [ -f "$artifact" ] || missing+=("$artifact")
done
if ((${#missing[@]})); then
  echo "release.sh: missing ${missing[*]}: run scripts/test.sh first" >&2
  exit 1
fi

rm -rf dist
mkdir dist
cp "$deb" "$setup" "$zip" "$page" dist/

# The site's archive is reproducible: the release date on every entry, sorted, owned by 0:0,
# the modes a web server's files have whatever the build left (the linker marks the .wasm
# executable), and gzip without a name or time.
web=$name-$version-web
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp -R "$site" "$stage/$web"
find "$stage/$web" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
tar --create --format=ustar --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
  -C "$stage" "$web" | gzip -9n >"dist/$web.tar.gz"

release_date=$(date -u -d "@$epoch" +%F)
{
  echo "# $name $version ($release_date)"
  echo
  # The entry's text between its heading and its trailer, unindented to Markdown.
  awk 'NR > 1 && /^ -- / { exit } NR > 1 { sub(/^  /, ""); print }' "$changelog" |
    sed -e '/./,$!d' | sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'
  echo
  echo "## Files"
  echo
  echo "| file | for |"
  echo "|---|---|"
  echo "| \`${deb##*/}\` | Debian 12 (X11 and Wayland): \`sudo apt-get install ./${deb##*/}\` |"
  echo "| \`${setup##*/}\` | Windows 10 and 11, 64-bit: installs for the current user, no administrator rights |"
  echo "| \`${zip##*/}\` | Windows 10 and 11, 64-bit: unpack anywhere and start \`$name.exe\` |"
  echo "| \`${page##*/}\` | a browser: the page in one file, opened from disk |"
  echo "| \`$web.tar.gz\` | a web server: the same page as three files, $name.html, $name.js and $name.wasm |"
  echo
  echo "\`sha256sum -c SHA256SUMS\` checks them."
} >dist/RELEASE-NOTES.md

(
  cd dist
  files=(*)
  sha256sum -- "${files[@]}" >SHA256SUMS
  sha256sum --strict -c SHA256SUMS
)
