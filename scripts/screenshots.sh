#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures again from the program itself: the eight
# presets drawn by fractal-render, one turning, the page in chromium at a
# desktop's width and a phone's, and the window as it starts, run under
# Xvfb with openbox and grabbed from the screen.
# Usage: scripts/screenshots.sh [build folder]
# Needs Xvfb, openbox, xdotool, xprop and ImageMagick (scripts/deps.sh
# installs all but ImageMagick: apt-get install imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
out=docs
source scripts/x_display.sh
mkdir -p "$out"

# ---- The presets --------------------------------------------------------------
for n in 0 1 2 3 4 5 6 7; do
  "$build/fractal-render" --preset "$n" -o "$work/preset$n.png"
done
montage "$work"/preset[0-7].png -tile 8x1 -geometry 159x126+3+3 -background '#f0f0f0' "$out/presets.png"
# A preset turning, as an animated PNG.
"$build/fractal-render" --preset 5 --turn=0,-20 --turntable 24 -o "$out/turntable.png"

# ---- The page -----------------------------------------------------------------
scripts/web.sh "$work/web" >/dev/null
[ -d tests/web/node_modules/puppeteer-core ] || (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node scripts/page_screenshots.cjs "$work/web" "$out"

# ---- The window ---------------------------------------------------------------
start_display
export LANG=sk_SK.UTF-8
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
"$build/ui/fractal" >/dev/null 2>&1 &
pids+=($!)
main=$(wait_for_window Fractal)
sleep 1.5  # the legend placed, the drawing done
# The draw button pressed, as a user does: the keyboard leaves the word
# field, whose blinking cursor would be caught in some pictures and not in
# others. The pointer then goes where it highlights nothing.
info=$(LC_ALL=C xwininfo -id "$main")
X=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
Y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
WIDTH=$(echo "$info" | awk '/Width:/ {print $2}')
HEIGHT=$(echo "$info" | awk '/Height:/ {print $2}')
xdotool mousemove $((X + 640 + 24 + 37)) $((Y + 42 + 376 + 12)) click 1
xdotool mousemove 0 0
sleep 1
# The window with its frame: the client's place widened by the frame's extents.
read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
grab() {
  import -window root -crop "$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))" \
    +repage "$1"
}
# Made twice, more than half a blink apart: the same picture, or nothing.
grab "$work/first.png"
sleep 0.7
grab "$out/window.png"
if ! cmp -s "$work/first.png" "$out/window.png"; then
  echo "the window's picture changed between two grabs" >&2
  exit 1
fi
echo "made $out/window.png, $out/presets.png, $out/turntable.png, $out/page.png and $out/page-phone.png"
