#!/usr/bin/env bash
# The --library and --companion arguments of binding_packages.py: the library of every platform
# whose package make package left in PACKAGES_DIR (Linux x86-64 always; Linux aarch64, Windows
# x86-64 and x86 where their cross builds ran), from its build in BUILD_ROOT, and the runtime DLLs
# that the x86 DLL imports, as that build installs them beside it.
# Usage: scripts/packages/binding-libraries.sh BUILD_ROOT PACKAGES_DIR VERSION
set -euo pipefail
build=$1
packages=$2
version=$3
major=${version%%.*}

made() { compgen -G "$packages/$1" >/dev/null; }

echo "--library linux-x64=$build/release/libexperimentation.so.$major"
if made "*_arm64.deb"; then
  echo "--library linux-arm64=$build/linux-aarch64/libexperimentation.so.$major"
fi
if made "*-win64.zip"; then
  echo "--library win32-x64=$build/windows/experimentation.dll"
fi
if made "*-win32.zip"; then
  echo "--library win32-ia32=$build/windows-x86/experimentation.dll"
  runtime=$build/windows-x86/runtime-install
  rm -rf "$runtime"
  cmake --install "$build/windows-x86" --component Runtime --prefix "$runtime" >/dev/null
  for dll in "$runtime"/bin/*.dll; do
    [ "$(basename "$dll")" = experimentation.dll ] || echo "--companion win32-ia32=$dll"
  done
fi
