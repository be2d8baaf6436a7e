#!/bin/sh
# Builds the HTML reference of the public headers with Doxygen (docs/Doxyfile) into OUTPUT/html,
# and fails on any warning. Usage: tools/docs/build_reference.sh OUTPUT
set -eu
output=${1:?usage: build_reference.sh OUTPUT}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if ! command -v doxygen >/dev/null; then
  echo "doxygen is missing: run scripts/install-deps.sh doxygen" >&2
  exit 1
fi
rm -rf "$output/html"
mkdir -p "$output"
output=$(cd "$output" && pwd)
version=$(sed -n 's/^project(experimentation VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
cd "$source_dir"
{ cat docs/Doxyfile; echo "OUTPUT_DIRECTORY = $output"; echo "PROJECT_NUMBER = $version"; } | doxygen -
# The front page is docs/reference.md, whose links are relative to docs/: from the HTML folder they
# reach the source tree the same way.
to_source=$(realpath --relative-to="$output/html" "$source_dir")
sed -i "s#href=\"\.\./#href=\"$to_source/#g" "$output/html/index.html"
echo "reference: $output/html/index.html"
