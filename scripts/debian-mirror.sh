#!/usr/bin/env bash
# scripts/debian-mirror.sh [SUITE]: prints the first Debian archive this machine's apt
# configuration reads SUITE from (default: this machine's release itself, not its updates or
# security suites), in deb822 (*.sources) or one-line (*.list) form; fails if there is none.
# The mirror's host is read here at run time, never written into the project.
set -euo pipefail
suite=${1:-$(. /etc/os-release && echo "$VERSION_CODENAME")}

archives() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk -v suite="$suite" '
      function has(list, word) { return (" " list " ") ~ (" " word " ") }
      function judge() {
        if (has(types, "deb") && has(suites, suite) && tolower(enabled) != "no") { split(uris, u, " "); print u[1] }
        types = suites = uris = enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { judge(); next }
      { key = tolower($1); $1 = ""; sub(/^ +/, "") }
      key == "types:" { types = $0 } key == "suites:" { suites = $0 }
      key == "uris:" { uris = $0 } key == "enabled:" { enabled = $0 }
      END { judge() }' "$f"
  done
  # Either kind of file may be missing.
  { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' |
    awk -v suite="$suite" '$1 == "deb" && $3 == suite { print $2 }'
}

# Every line is read, so that pipefail sees no broken pipe.
mirror=$(archives | sed -n 1p)
if [ -z "$mirror" ]; then
  echo "debian-mirror.sh: no Debian archive for $suite in this machine's apt configuration" >&2
  exit 1
fi
echo "$mirror"
