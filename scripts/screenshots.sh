#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures again from the program itself: the eight
# presets drawn by fractal-render, and the window as it starts, run under
# Xvfb with openbox and grabbed from the screen.
# Usage: scripts/screenshots.sh [build folder]
# Needs Xvfb, openbox, xdotool, xprop and ImageMagick (scripts/deps.sh
# installs all but ImageMagick: apt-get install imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
out=docs
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"

# ---- The presets --------------------------------------------------------------
for n in 0 1 2 3 4 5 6 7; do
  "$build/fractal-render" --preset "$n" -o "$work/preset$n.png"
done
montage "$work"/preset[0-7].png -tile 8x1 -geometry 159x126+3+3 -background '#f0f0f0' "$out/presets.png"

# ---- The window ---------------------------------------------------------------
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" HOME=$work XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb
export LANG=sk_SK.UTF-8
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
"$build/ui/fractal" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  main=$(xdotool search --onlyvisible --name '^Fractal$' 2>/dev/null | head -1 || true)
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 1.5  # the legend placed, the drawing done
# The window with its frame: the client's place widened by the frame's extents.
info=$(LC_ALL=C xwininfo -id "$main")
X=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
Y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
WIDTH=$(echo "$info" | awk '/Width:/ {print $2}')
HEIGHT=$(echo "$info" | awk '/Height:/ {print $2}')
read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
import -window root -crop "$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))" \
  +repage "$out/window.png"
echo "made $out/window.png and $out/presets.png"
