#!/usr/bin/env bash
# Whether this machine can run the Windows cross build and its tests: MinGW-w64 and Wine are
# installed, or apt-get can install them on an x86-64 machine. When it cannot, says why and fails.
set -uo pipefail

has_wine() { command -v wine64 >/dev/null || [ -x /usr/lib/wine/wine64 ]; }

if command -v x86_64-w64-mingw32-g++-posix >/dev/null && has_wine && command -v npm >/dev/null; then
  exit 0
fi
reason=""
if ! command -v apt-get >/dev/null || ! command -v dpkg >/dev/null; then
  reason="MinGW-w64 and Wine are not installed and there is no apt-get to install them"
elif [ "$(dpkg --print-architecture)" != amd64 ]; then
  reason="Debian's wine64 runs on amd64 machines only"
elif [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
  reason="installing MinGW-w64 and Wine needs root or sudo"
fi
if [ -n "$reason" ]; then
  echo "Skipping the Windows cross build's tests: $reason (see docs/windows.md)."
  exit 1
fi
exit 0
