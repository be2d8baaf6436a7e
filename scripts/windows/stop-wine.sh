#!/usr/bin/env bash
# Stops the Wine processes (wineserver and what it serves) of one build's Wine prefix, if it has
# one, so that nothing of a finished test run lingers.
# Usage: scripts/windows/stop-wine.sh WINEPREFIX
[ -d "$1" ] || exit 0
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
WINEPREFIX=$(cd "$1" && pwd) "$wineserver" -k 2>/dev/null || true
