#!/usr/bin/env bash
# The summary at the end of make test's side-by-side legs: one line per leg (passed, FAILED or
# skipped, its time, ctest's count), the tests each leg skipped with their reasons, and for a leg
# that failed the tests that failed and the end of its log. Fails if any leg failed.
# Usage: scripts/summarise-legs.sh LOG_DIR LEG...
set -uo pipefail
dir=$1
shift
failed=()
echo
echo "make test, leg by leg (logs in $dir/):"
for leg in "$@"; do
  log="$dir/$leg.log"
  read -r status seconds < "$dir/$leg.status" 2>/dev/null || { status=1; seconds=?; }
  count=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" 2>/dev/null | tail -n 1)
  leg_skip=$(grep -m 1 "^skipped: $leg: " "$log" 2>/dev/null)
  if [ "$status" = 0 ] && [ -n "$leg_skip" ]; then
    result="skipped"
  elif [ "$status" = 0 ]; then
    result="passed"
  else
    result="FAILED"
    failed+=("$leg")
  fi
  printf '  %-14s %-8s %5s s  %s\n' "$leg" "$result" "$seconds" "${count:-}"
done
echo
# The skips in make test's one form, each test named with its leg (a leg skipped whole is named
# alone).
for leg in "$@"; do
  grep -h '^skipped: ' "$dir/$leg.log" 2>/dev/null | sed -e "/^skipped: $leg: /b" -e "s|^skipped: |skipped: $leg/|"
done
for leg in "${failed[@]}"; do
  echo
  echo "---- $leg FAILED; the end of $dir/$leg.log:"
  if grep -q 'The following tests FAILED:' "$dir/$leg.log"; then
    sed -n '/The following tests FAILED:/,$p' "$dir/$leg.log" | head -n 40
  else
    tail -n 40 "$dir/$leg.log"
  fi
done
[ ${#failed[@]} -eq 0 ]
