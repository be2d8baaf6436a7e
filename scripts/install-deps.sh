#!/usr/bin/env bash
# Installs the distribution packages the build needs, and only those that are missing.
# Usage: scripts/install-deps.sh [extra-package...]
set -euo pipefail

packages=(cmake ninja-build g++ make pkg-config libsqlite3-dev libboost-dev rapidjson-dev googletest
          libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libfmt-dev nlohmann-json3-dev clang
          libclang-rt-14-dev locales abigail-tools python3-jsonschema chromium dpkg-dev "$@")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=(env DEBIAN_FRONTEND=noninteractive)
elif command -v sudo >/dev/null; then
  # sudo resets the environment: the front end travels as an argument of env instead.
  as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
else
  echo "Missing packages, and neither root nor sudo to install them: ${missing[*]}" >&2
  echo "Install them as root (apt-get install ${missing[*]}) and run this again." >&2
  exit 1
fi
echo "Installing missing packages: ${missing[*]}"
# A package of another architecture (wine32:i386 for the 32-bit Windows tests) needs that
# architecture added to dpkg's before the package lists are read.
for package in "${missing[@]}"; do
  case "$package" in
    *:*)
      architecture=${package##*:}
      if [ "$architecture" != "$(dpkg --print-architecture)" ] &&
        ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
        echo "Adding the package architecture $architecture"
        "${as_root[@]}" dpkg --add-architecture "$architecture"
      fi
      ;;
  esac
done
# Another install (a second build on the same machine) may hold the package lock: wait for it.
apt_options=(-o DPkg::Lock::Timeout=600)
"${as_root[@]}" apt-get "${apt_options[@]}" update -qq
"${as_root[@]}" apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}"
