#!/usr/bin/env bash
# Runs a Windows executable under Wine in the build's own Wine prefix: the emulator that ctest and
# gtest_discover_tests put in front of every test of the Windows cross builds. Each --dll-path folder
# is searched for DLLs after the program's own (the 32-bit build's MinGW runtime DLLs).
# Usage: scripts/windows/wine-run.sh WINEPREFIX [--dll-path FOLDER]... program.exe [argument...]
set -euo pipefail

# Wine wants the prefix as an absolute path.
mkdir -p "$1"
WINEPREFIX=$(cd "$1" && pwd)
export WINEPREFIX
shift
dll_path=""
while [ "${1:-}" = --dll-path ]; do
  dll_path="${dll_path:+$dll_path;}Z:${2//\//\\}"
  shift 2
done
export WINEDEBUG=-all
# No Mono or Gecko install prompts, no desktop menu entries: the tests need none of them.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# wine64 starts 64-bit and 32-bit programs alike (the latter with wine32 installed), in one prefix.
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

# Only now: the prefix's creation must not see the extra folders.
if [ -n "$dll_path" ]; then export WINEPATH="$dll_path"; fi
exec "$wine" "$@"
