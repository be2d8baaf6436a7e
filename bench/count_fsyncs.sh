#!/usr/bin/env bash
# Counts the fsync and fdatasync calls of each durable change and of the bare statement it is held
# against. Each benchmark runs twice under strace with a fixed number of iterations; the difference
# between the two counts, divided by the difference in iterations, is the count for one change
# (what the setup syncs is the same in both runs and cancels out).
# Usage: bench/count_fsyncs.sh [path to experimentation_bench]
set -euo pipefail
binary=${1:-build/bench/bench/experimentation_bench}
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT

syncs() {  # benchmark, iterations
  EXPERIMENTATION_BENCH_ITERATIONS=$2 strace -f -qq -e trace=fsync,fdatasync -o "$trace" \
    "$binary" --benchmark_filter="^$1/" > /dev/null 2>&1
  grep -c -E '(fsync|fdatasync)\(' "$trace" || true
}

printf '%-30s %s\n' "benchmark" "syncs per change"
for name in BM_DurableInsertFloor BM_DurableInsertPreparedOnce BM_DurableNewExperience \
            BM_DurableSessionCountFloor BM_DurableSessionCountPreparedOnce BM_DurableCompletion \
            BM_DurableInvalidateFloor BM_DurableInvalidatePreparedOnce BM_DurableInvalidate; do
  fewer=$(syncs "$name" 20)
  more=$(syncs "$name" 60)
  printf '%-30s %s\n' "$name" "$(python3 -c "print(round(($more - $fewer) / 40, 2))")"
done
