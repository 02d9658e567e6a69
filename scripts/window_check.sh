#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the windows as a real X server and window manager treat them, which
# Qt's offscreen platform cannot show:
#  - under openbox, by every route (the window manager's buttons, from
#    outside as a taskbar does, whichever window is in use), minimising the
#    main window takes the legend along and both come back together, the
#    legend on top; minimising the legend alone hides it and leaves the main
#    window in use, and F1 brings it back; a restore right after the start
#    brings both back, at scale 2 too;
#  - without a window manager, keys work from the start, and the keyboard
#    comes back to the main window when the save dialog, or a box after it,
#    closes.
# Usage: scripts/window_check.sh [build folder]   (needs Xvfb, openbox, xdotool, xprop)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
app=$build/ui/fractal
source "$(dirname "$0")/x_display.sh"

failures=0
check() {  # what, expected, got
  if [ "$2" = "$3" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1: expected '$2', got '$3'"
    failures=$((failures + 1))
  fi
}

state() { xprop -id "$1" WM_STATE 2>/dev/null | awk '/window state/ {print $3}'; }
stacked_above() {  # 1 when window $1 is above window $2
  local order
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x' | while read -r w; do printf '%d\n' "$w"; done)
  local a b
  a=$(echo "$order" | grep -n "^$1\$" | cut -d: -f1)
  b=$(echo "$order" | grep -n "^$2\$" | cut -d: -f1)
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -gt "$b" ] && echo 1 || echo 0
}

start_display

# ---- Under openbox ----------------------------------------------------------
mapped() { xwininfo -id "$1" | awk '/Map State/ {print $3}'; }
# The window manager's minimise button: third from the right of the title.
minimise_button() {
  local x y w
  read -r x y w < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} END {print x, y, w}')
  xdotool mousemove $((x + w - 44)) $((y - 10)) click 1
}
start_app() {
  "$app" >/dev/null 2>&1 &
  pids+=($!)
  main=$(wait_for_window Fractal)
  legend=$(wait_for_window L-System)
}
both() { echo "$(state "$main") $(mapped "$main") / $(state "$legend") $(mapped "$legend")"; }
gone=$'Iconic IsUnMapped / Iconic IsUnMapped'
shown=$'Normal IsViewable / Normal IsViewable'

openbox >/dev/null 2>&1 &
wm=$!
pids+=($wm)
sleep 1
start_app
sleep 0.5

xdotool windowactivate --sync "$main"
minimise_button "$main"
sleep 0.7
check "main's button: both minimised" "$gone" "$(both)"
xdotool windowactivate "$main"
sleep 0.7
check "restored: both shown" "$shown" "$(both)"
check "restored: legend on top" 1 "$(stacked_above "$legend" "$main")"

# From outside, as a taskbar or pager does, with the legend in use.
xdotool windowactivate --sync "$legend"
xdotool windowminimize "$main"
sleep 0.7
check "main from outside, legend in use: both minimised" "$gone" "$(both)"
xdotool windowactivate "$main"
sleep 0.7
check "restored: both shown" "$shown" "$(both)"

# The legend alone: from outside with the main window in use, and by its
# own button.
xdotool windowactivate --sync "$main"
xdotool windowminimize "$legend"
sleep 0.7
check "legend from outside: legend hidden" IsUnMapped "$(mapped "$legend")"
check "legend from outside: main window shown" "Normal IsViewable" "$(state "$main") $(mapped "$main")"
check "legend from outside: main window in use" "$main" "$(xdotool getactivewindow)"
xdotool key F1
sleep 0.7
check "F1: legend back" "$shown" "$(both)"
check "F1: legend on top" 1 "$(stacked_above "$legend" "$main")"
minimise_button "$legend"
sleep 0.7
check "legend's button: legend hidden" IsUnMapped "$(mapped "$legend")"
check "legend's button: main window shown" "Normal IsViewable" "$(state "$main") $(mapped "$main")"
check "legend's button: main window in use" "$main" "$(xdotool getactivewindow)"
xdotool windowminimize "$main"
sleep 0.7
xdotool windowactivate "$main"
sleep 0.7
check "the legend hidden stays hidden across a minimise" "Normal IsViewable / IsUnMapped" \
  "$(state "$main") $(mapped "$main") / $(mapped "$legend")"
kill "${pids[-1]}"

# Restored right after the start, before the legend has settled.
for scale in 1 2 1 2 1 2; do
  QT_SCALE_FACTOR=$scale start_app
  xdotool windowminimize "$main"
  sleep 0.3
  xdotool windowactivate "$main"
  sleep 0.7
  check "restore right after the start at scale $scale: both shown" "$shown" "$(both)"
  kill "${pids[-1]}"
done
kill "$wm"
sleep 0.5

# ---- Without a window manager --------------------------------------------------
"$app" >/dev/null 2>&1 &
pids+=($!)
main=$(wait_for_window Fractal)
sleep 0.5
# No click first: the window has the keyboard from the start.
xdotool key ctrl+s
dialog=$(wait_for_window "Uložiť kresbu" || true)
check "keys from the start: Ctrl+S opens the dialog" 1 "$([ -n "$dialog" ] && echo 1 || echo 0)"
sleep 0.5
xdotool windowfocus --sync "$dialog"
xdotool key Escape
sleep 0.7
check "after the save dialog: keyboard on the main window" "$main" "$(xdotool getwindowfocus -f)"
# A save that fails: its box comes right after the dialog.
xdotool key ctrl+s
wait_for_window "Uložiť kresbu" >/dev/null
sleep 0.5
xdotool type "/nonexistent/curve.png"
xdotool key Return
sleep 0.7
xdotool key Return  # the box's OK
sleep 0.7
check "after a box: keyboard on the main window" "$main" "$(xdotool getwindowfocus -f)"

[ "$failures" -eq 0 ] && echo "window check passed" || { echo "window check: $failures failed"; exit 1; }
