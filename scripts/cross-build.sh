#!/usr/bin/env bash
# What the cross builds (CMake presets windows, windows-x86, linux-aarch64, wasm) need, and whether this
# machine can run them: their compilers and emulators are installed, or apt-get can install them on
# an x86-64 Debian machine as root (or with sudo).
#
#   scripts/cross-build.sh packages PRESET...   the Debian packages of those presets that can run
#                                               here, one a line (for scripts/install-deps.sh)
#   scripts/cross-build.sh check PRESET         succeeds when PRESET can run here; otherwise prints
#                                               "skipped: PRESET: <reason>" and fails
set -uo pipefail

# The packages of each preset. npm fetches the SQLite amalgamation (cmake/cross/dependencies.cmake);
# lld, llvm and unzip serve the MSVC-ABI host and the ZIP's check.
packages_of() {
  case "$1" in
    windows) echo g++-mingw-w64-x86-64-posix wine64 lld llvm unzip ;;
    windows-x86) echo g++-mingw-w64-i686-posix wine64 wine32:i386 lld llvm unzip ;;
    linux-aarch64) echo g++-aarch64-linux-gnu qemu-user ;;
    # The playground's tests drive Debian's chromium; Node runs the tests, unless it is there.
    wasm) echo emscripten chromium; command -v node >/dev/null || echo nodejs ;;
    *) echo "cross-build.sh: no preset $1" >&2; return 1 ;;
  esac
  command -v npm >/dev/null || echo npm
}

# The programs that show a preset's packages are there.
programs_of() {
  case "$1" in
    windows) echo x86_64-w64-mingw32-g++-posix wine64 ;;
    windows-x86) echo i686-w64-mingw32-g++-posix wine64 wine32 ;;
    linux-aarch64) echo aarch64-linux-gnu-g++ qemu-aarch64 ;;
    wasm) echo emcc node ;;
  esac
}

# Debian installs wine64 and wine32 off the PATH, in /usr/lib/wine.
has_program() {
  case "$1" in
    wine64) command -v wine64 >/dev/null || [ -x /usr/lib/wine/wine64 ] ;;
    wine32) [ -x /usr/lib/wine/wine ] && dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'ok installed' ;;
    *) command -v "$1" >/dev/null ;;
  esac
}

# Why the preset cannot run here; nothing when it can.
reason_against() {
  local missing=""
  for program in $(programs_of "$1") npm; do
    has_program "$program" || missing=yes
  done
  [ -z "$missing" ] && return 0
  if ! command -v apt-get >/dev/null || ! command -v dpkg >/dev/null; then
    echo "its cross compiler and emulator are not installed and there is no apt-get to install them"
  elif [ "$1" != wasm ] && [ "$(dpkg --print-architecture)" != amd64 ]; then
    echo "Debian's cross compilers and Wine for it are installed on amd64 machines only"
  elif [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    echo "installing its cross compiler and emulator needs root or sudo"
  fi
}

case "${1:-}" in
  packages)
    shift
    for preset in "$@"; do
      [ -z "$(reason_against "$preset")" ] && packages_of "$preset"
    done | tr ' ' '\n' | sort -u
    ;;
  check)
    reason=$(reason_against "$2")
    if [ -n "$reason" ]; then
      echo "skipped: $2: $reason (see docs/platforms.md)"
      exit 1
    fi
    ;;
  *)
    echo "Usage: scripts/cross-build.sh packages PRESET... | check PRESET" >&2
    exit 2
    ;;
esac
