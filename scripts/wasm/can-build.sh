#!/usr/bin/env bash
# Whether this machine can run the WebAssembly build and its tests: Debian's emscripten, Node and
# npm are installed, or apt-get can install them. When it cannot, prints the skip line and fails.
set -uo pipefail

if command -v emcc >/dev/null && command -v node >/dev/null && command -v npm >/dev/null; then
  exit 0
fi
reason=""
if ! command -v apt-get >/dev/null || ! command -v dpkg >/dev/null; then
  reason="emscripten is not installed and there is no apt-get to install it"
elif [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
  reason="installing emscripten needs root or sudo"
fi
if [ -n "$reason" ]; then
  echo "skipped: wasm: $reason (docs/playground.md)"
  exit 1
fi
exit 0
