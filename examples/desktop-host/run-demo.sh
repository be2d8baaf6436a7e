#!/usr/bin/env bash
# Starts the desktop host the way make desktop-demo does: on a data folder of its own under WORK
# (made fresh, so that the tour shows again), in a window on the display, or, where there is
# none, under Xvfb, walking the tour and printing the paths of its screenshots.
# Usage: examples/desktop-host/run-demo.sh APP WORK
set -euo pipefail
app="$1"
rm -rf "$2"
mkdir -p "$2"
work="$(cd "$2" && pwd)"
# AppDataLocation is $XDG_DATA_HOME/<organisation>/<application> on Linux.
export XDG_DATA_HOME="$work/data"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$app"
fi
echo "No display: the desktop host runs under Xvfb and writes a screenshot of each page."
xvfb-run --auto-servernum --server-args="-screen 0 1280x900x24" "$app" --screenshots "$work/screenshots" \
  2> "$work/desktop-host.log"
echo "The library's log: $work/desktop-host.log"
