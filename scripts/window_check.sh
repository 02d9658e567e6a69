#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the windows as a real X server and window manager treat them, which
# Qt's offscreen platform cannot show:
#  - under openbox, minimising the main window takes the legend along and
#    both come back together, the legend on top; minimising the legend hides
#    it and leaves the main window in use;
#  - without a window manager, the keyboard comes back to the main window
#    when the save dialog, or a box after it, closes.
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
openbox >/dev/null 2>&1 &
wm=$!
pids+=($wm)
sleep 1
"$app" >/dev/null 2>&1 &
pids+=($!)
main=$(wait_for_window Fractal)
legend=$(wait_for_window L-System)
sleep 0.5

xdotool windowactivate --sync "$main"
xdotool windowminimize "$main"
sleep 0.7
check "main minimised: main window" Iconic "$(state "$main")"
check "main minimised: legend" Iconic "$(state "$legend")"
xdotool windowactivate "$main"
sleep 0.7
check "restored: main window" Normal "$(state "$main")"
check "restored: legend" Normal "$(state "$legend")"
check "restored: legend on top" 1 "$(stacked_above "$legend" "$main")"

# As a click on the legend's minimise button does, the legend is made the
# window in use first.
xdotool windowactivate --sync "$legend"
xdotool windowminimize "$legend"
sleep 0.7
check "legend minimised: legend hidden" IsUnMapped "$(xwininfo -id "$legend" | awk '/Map State/ {print $3}')"
check "legend minimised: main window" Normal "$(state "$main")"
check "legend minimised: main window in use" "$main" "$(xdotool getactivewindow)"
kill "${pids[-1]}"
kill "$wm"
sleep 0.5

# ---- Without a window manager --------------------------------------------------
"$app" >/dev/null 2>&1 &
pids+=($!)
main=$(wait_for_window Fractal)
sleep 0.5
xdotool windowfocus --sync "$main"
xdotool key ctrl+s
dialog=$(wait_for_window "Uložiť kresbu")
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
