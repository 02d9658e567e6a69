# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that run the window on a virtual X server: a
# scratch folder, an Xvfb of its own, and waiting for a window by its title.
# Everything started is stopped, and the folder removed, on exit.
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb on a free display and points DISPLAY at it; the program's
# settings go to the scratch folder. X_SCREEN gives its size (1280x800).
start_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${X_SCREEN:-1280x800}x24" -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")" HOME=$work XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb
}

# Prints the id of the visible window with this title, once there is one.
wait_for_window() {
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "no window '$1'" >&2
  exit 1
}
