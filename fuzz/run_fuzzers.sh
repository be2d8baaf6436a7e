#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, from its seed corpus in fuzz/corpus/<target> and a
# working corpus kept in the build folder (the repository's seeds are never written to). Crash
# inputs land in <build>/fuzz-artifacts/<target>/; a crash, a leak or a sanitizer report fails the
# run. The inputs each target tried are written to <build>/fuzz-figures.txt.
# Usage: fuzz/run_fuzzers.sh BUILD_DIR SECONDS_PER_TARGET [MAX_RUNS_PER_TARGET]
set -euo pipefail

build=$(cd "$1" && pwd)
seconds=$2
runs=${3:--1}
here=$(cd "$(dirname "$0")" && pwd)

# target, dictionary, longest input
targets=(
  "json_reader json.dict 4096"
  "handle_exp_response experience.dict 8192"
  "smid_list_response experience.dict 2048"
  "download_notification experience.dict 1024"
  "session experience.dict 2048"
)

# The targets' database files, on a memory file system where there is one.
scratch=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/experimentation-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export EXPERIMENTATION_FUZZ_DIR=$scratch

status=0
figures="$build/fuzz-figures.txt"
printf '%-24s %12s %8s\n' target inputs seconds >"$figures"
for entry in "${targets[@]}"; do
  read -r target dictionary longest <<<"$entry"
  corpus="$build/fuzz-corpus/$target"
  artifacts="$build/fuzz-artifacts/$target"
  log="$build/fuzz-$target.log"
  mkdir -p "$corpus" "$artifacts"
  if ! "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -runs="$runs" -timeout=30 \
      -rss_limit_mb=4096 -max_len="$longest" -dict="$here/$dictionary" -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" "$here/corpus/$target" >"$log" 2>&1; then
    echo "fuzz: $target FAILED; the log is $log, the input in $artifacts" >&2
    grep -E -A20 'ERROR|runtime error|broken promise' "$log" | head -40 >&2 || tail -40 "$log" >&2
    status=1
  fi
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  printf '%-24s %12s %8s\n' "$target" "${inputs:-0}" "$seconds" >>"$figures"
done
cat "$figures"
exit $status
