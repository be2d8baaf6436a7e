#!/usr/bin/env bash
# Prints one line for every test that the last ctest run in a build folder skipped, with the reason
# the test gave, so that a skip never passes unseen in make test's output.
# Usage: scripts/report-skips.sh BUILD_DIR
set -euo pipefail
log="$1/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
awk '
  # A test that cannot run on this machine prints "Skipping <test>: <reason>" (bindings/).
  /^Skipping [^ ]+: / {
    name = $2; sub(/:$/, "", name)
    printf "skipped: %s: %s\n", name, substr($0, length("Skipping " $2 " ") + 1)
    next
  }
  /: Skipped$/ { reading = 1; reason = ""; next }
  reading && /^\[  SKIPPED \] / {
    name = $4
    printf "skipped: %s: %s\n", name, (reason == "" ? "no reason given" : reason)
    reading = 0; next
  }
  reading { reason = (reason == "" ? $0 : reason " " $0) }
' "$log"
