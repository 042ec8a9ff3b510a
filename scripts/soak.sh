#!/usr/bin/env bash
# Soak run, by hand (not in CI): scripts/soak.sh [SECONDS]   (default 600)
# Runs the program under a private Xvfb with a bounded stream of random keys, motions and
# clicks, samples its resident memory, and at the end reports whether the memory stayed flat
# and the program still answers. Exit status 0 only if both hold.
#   TORVANE_BIN        the program to soak (default build/torvane)
#   TORVANE_SOAK_SEED  seed of the random input, to repeat a run (default: the shell's pid)
# Needs Xvfb (xvfb), xdotool, xwininfo (x11-utils) and xwd (x11-apps).
set -euo pipefail
cd "$(dirname "$0")/.."

duration=${1:-600}
program=${TORVANE_BIN:-build/torvane}
seed=${TORVANE_SOAK_SEED:-$$}
RANDOM=$seed
if ! [[ $duration =~ ^[0-9]+$ && $duration -ge 20 ]]; then
  echo "soak: SECONDS must be a whole number of at least 20" >&2
  exit 2
fi
[[ -x $program ]] || { echo "soak: $program is not built" >&2; exit 2; }
for tool in Xvfb xdotool xwininfo xwd md5sum; do
  command -v "$tool" >/dev/null || { echo "soak: $tool is missing" >&2; exit 2; }
done

tmp=$(mktemp -d)
xvfb_pid='' pid=''
stop() {  # TERM, then KILL if it lingers
  [[ -n $1 ]] || return 0
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
}
cleanup() { stop "$pid"; stop "$xvfb_pid"; rm -rf "$tmp"; }
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to fd 3 once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $tmp/display ]] && break; sleep 0.1; done
[[ -s $tmp/display ]] || { echo "soak: Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$tmp/display")

# Xvfb starts with the pointer mid-screen, where it would set the speed the moment the window
# appears: park it in the far corner first.
xdotool mousemove 1023 767

"$program" 2>"$tmp/program.err" &
pid=$!
# search --sync waits forever when nothing matches.
wid=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" | head -n1) || true
[[ -n $wid ]] || { echo "soak: no window appeared" >&2; cat "$tmp/program.err" >&2; exit 1; }
geometry=$(xwininfo -id "$wid")
ox=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
oy=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
# No window manager here, so no _NET_ACTIVE_WINDOW: focus the window directly.
xdotool windowfocus --sync "$wid" 2>/dev/null || true

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }
proc_state() { sed 's/.*) //' "/proc/$pid/stat" | cut -d' ' -f1; }
alive() { kill -0 "$pid" 2>/dev/null && [[ $(proc_state) != Z ]]; }
now_ms() { date +%s%3N; }
screen_hash() { xwd -silent -id "$wid" | md5sum | cut -d' ' -f1; }

# Keys the program knows, and letters it ignores; never ESC.
keys=(plus minus asterisk slash space plus minus space KP_Add KP_Subtract KP_Multiply KP_Divide a q x z 5)
keys_sent=0 moves_sent=0 clicks_sent=0
last_click_ms=0 click_zone=0
start_ms=$(now_ms)
end_ms=$((start_ms + duration * 1000))
next_sample_ms=$start_ms
first_rss='' settled_rss='' max_rss=0 rss=0
samples=()

while (($(now_ms) < end_ms)); do
  if ! alive; then
    echo "soak: the program ended after $((($(now_ms) - start_ms) / 1000)) s" >&2
    cat "$tmp/program.err" >&2
    exit 1
  fi
  t=$(now_ms)
  if ((t >= next_sample_ms)); then
    rss=$(rss_kib)
    elapsed=$(((t - start_ms) / 1000))
    [[ -z $first_rss ]] && first_rss=$rss
    [[ -z $settled_rss && $elapsed -ge 10 ]] && settled_rss=$rss
    ((rss > max_rss)) && max_rss=$rss
    samples+=("${elapsed}s:${rss}")
    next_sample_ms=$((t + 5000))
  fi
  r=$((RANDOM % 100))
  if ((r < 45)); then
    xdotool key --clearmodifiers --delay 0 "${keys[RANDOM % ${#keys[@]}]}"
    keys_sent=$((keys_sent + 1))
  elif ((r < 92)); then
    # Mostly close to the top-left corner, where k is small and passes are fast.
    if ((RANDOM % 10 < 8)); then
      x=$((2 + RANDOM % 40)) y=$((2 + RANDOM % 40))
    else
      x=$((2 + RANDOM % 508)) y=$((2 + RANDOM % 382))
    fi
    xdotool mousemove $((ox + x)) $((oy + y))
    moves_sent=$((moves_sent + 1))
  elif (($(now_ms) - last_click_ms > 700)); then
    # Alternate between two zones hundreds of pixels apart: never within a double click's
    # radius of the previous click, however late the program reads them.
    if ((click_zone == 0)); then
      x=$((20 + RANDOM % 60)) y=$((20 + RANDOM % 60))
    else
      x=$((380 + RANDOM % 100)) y=$((280 + RANDOM % 80))
    fi
    click_zone=$((1 - click_zone))
    xdotool mousemove $((ox + x)) $((oy + y)) click 1
    last_click_ms=$(now_ms)
    clicks_sent=$((clicks_sent + 1))
  fi
  sleep "0.0$((2 + RANDOM % 8))"
done
elapsed_s=$((($(now_ms) - start_ms) / 1000))
end_rss=$(rss_kib)
((end_rss > max_rss)) && max_rss=$end_rss

# Still answering: "*" stops the animation (keys act in either pointer mode), so the screen
# holds still; "+" then starts it again, so the screen changes.
xdotool key --clearmodifiers --delay 0 asterisk
sleep 1
still_a=$(screen_hash); sleep 0.5; still_b=$(screen_hash)
xdotool key --clearmodifiers --delay 0 plus
sleep 1
moving=$(screen_hash)
name=$(timeout 5 xdotool getwindowname "$wid" 2>/dev/null) || name=''
state=$(proc_state)

flat=no; ((end_rss - settled_rss <= 1024 && settled_rss - end_rss <= 1024)) && flat=yes
held=no; [[ $still_a == "$still_b" ]] && held=yes
changed=no; [[ $moving != "$still_b" ]] && changed=yes
answering=no; alive && [[ $state != D && -n $name && $held == yes && $changed == yes ]] && answering=yes

events=$((keys_sent + moves_sent + clicks_sent))
echo "soak: $elapsed_s s, seed $seed, $events events sent ($keys_sent keys, $moves_sent motions, $clicks_sent clicks)"
echo "memory (VmRSS, KiB): first sample $first_rss, after 10 s $settled_rss, end $end_rss, max $max_rss"
echo "memory flat (end within 1 MiB of the value after 10 s): $flat ($((end_rss - settled_rss)) KiB)"
echo "answering: $answering (process state $state, window name \"$name\"," \
  "still after \"*\": $held, changed after \"+\": $changed)"
shown=()
for i in "${!samples[@]}"; do ((i % 12 == 0)) && shown+=("${samples[i]}"); done
echo "samples (every 60 s): ${shown[*]} end:$end_rss"
[[ $flat == yes && $answering == yes ]]
