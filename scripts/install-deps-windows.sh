#!/usr/bin/env bash
# Installs what the Windows build and its tests under Wine need on Debian 12:
# the i686 mingw-w64 toolchain (posix threads), 32-bit Wine and Xvfb. When
# nothing is missing it changes nothing, prints nothing and needs no network.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The Linux packages come first: once i386 is a foreign architecture, apt
# would take i386's nodejs for libnode-dev.
bash scripts/install-deps.sh

packages=(
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  googletest duktape-dev
  wine wine32:i386
  xvfb xauth
)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'
}

has_i386() {
  dpkg --print-foreign-architectures | grep -qx i386
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ] && has_i386; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps-windows: missing packages: ${missing[*]}" >&2
  echo "install-deps-windows: run as root." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
echo "install-deps-windows: installing ${missing[*]}"
has_i386 || dpkg --add-architecture i386
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

still_missing=()
for package in "${packages[@]}"; do
  installed "$package" || still_missing+=("$package")
done
if [ ${#still_missing[@]} -gt 0 ]; then
  echo "install-deps-windows: still missing: ${still_missing[*]}" >&2
  exit 1
fi
