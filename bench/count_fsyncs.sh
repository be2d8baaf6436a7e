#!/usr/bin/env bash
# Counts the fsync and fdatasync calls of each durable change and of the bare statement it is held
# against. Each side of each paired benchmark runs alone (EXPERIMENTATION_BENCH_SIDE), twice under
# strace with a fixed number of iterations; the difference between the two counts, divided by the
# difference in iterations, is the count for one change (what the setup syncs is the same in both
# runs and cancels out).
# Usage: bench/count_fsyncs.sh [path to experimentation_bench]
set -euo pipefail
binary=${1:-build/bench/bench/experimentation_bench}
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT

syncs() {  # benchmark, side, iterations
  EXPERIMENTATION_BENCH_SIDE=$2 EXPERIMENTATION_BENCH_ITERATIONS=$3 strace -f -qq -e trace=fsync,fdatasync \
    -o "$trace" "$binary" --benchmark_filter="^$1/" > /dev/null 2>&1
  grep -c -E '(fsync|fdatasync)\(' "$trace" || true
}

printf '%-26s %-8s %s\n' "benchmark" "side" "syncs per change"
for name in BM_Paired_NewExperience BM_Paired_Completion BM_Paired_Invalidate BM_Paired_KnownText; do
  for side in library bare; do
    fewer=$(syncs "$name" "$side" 20)
    more=$(syncs "$name" "$side" 60)
    printf '%-26s %-8s %s\n' "$name" "$side" "$(python3 -c "print(round(($more - $fewer) / 40, 2))")"
  done
done
