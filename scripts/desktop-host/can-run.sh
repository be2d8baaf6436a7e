#!/usr/bin/env bash
# Whether this machine can build and run the desktop host's tests: the packages named on the
# command line (Qt 6 and Xvfb, the Makefile's DESKTOP_PACKAGES) are installed, or apt-get can
# install them. When it cannot, prints one skip line for each of those tests and fails.
# Usage: scripts/desktop-host/can-run.sh PACKAGE...
set -uo pipefail

missing=0
for package in "$@"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing=1
done
[ "$missing" -eq 0 ] && exit 0

reason=""
if ! command -v apt-get >/dev/null || ! command -v dpkg >/dev/null; then
  reason="Qt 6 and Xvfb are not installed and there is no apt-get to install them"
elif [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
  reason="installing Qt 6 and Xvfb needs root or sudo"
fi
if [ -n "$reason" ]; then
  for test in desktop_host_tests desktop_host_demo; do echo "skipped: $test: $reason"; done
  exit 1
fi
exit 0
