#!/usr/bin/env bash
# Runs a Windows executable under Wine in the build's own Wine prefix: the emulator that ctest and
# gtest_discover_tests put in front of every test of the Windows cross build.
# Usage: scripts/windows/wine-run.sh WINEPREFIX program.exe [argument...]
set -euo pipefail

# Wine wants the prefix as an absolute path.
mkdir -p "$1"
WINEPREFIX=$(cd "$1" && pwd)
export WINEPREFIX
shift
export WINEDEBUG=-all
# No Mono or Gecko install prompts, no desktop menu entries: the tests need none of them.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

wine=$(command -v wine64 || true)
if [ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ]; then wine=/usr/lib/wine/wine64; fi
if [ -z "$wine" ]; then
  echo "wine-run.sh: wine64 is not installed (make windows-test installs it)" >&2
  exit 127
fi

# The first run creates the prefix; parallel test runs wait for it instead of racing to create it.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$wine" wineboot --init >/dev/null 2>&1 || true
      "$(dirname "$wine")/wineserver" -w 2>/dev/null || true
    fi
  ) 9>"$WINEPREFIX.lock"
fi

exec "$wine" "$@"
