#!/usr/bin/env bash
# Installs what building and testing need on Debian 12. When nothing is
# missing it changes nothing and needs no network, so every script can call it.
# scripts/test.sh calls it once for the whole command and sets
# VELTO_DEPS_CHECKED=1 for the scripts it runs, which then skip it.
set -euo pipefail

if [ "${VELTO_DEPS_CHECKED:-}" = 1 ]; then
  exit 0
fi

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libgumbo-dev libcurl4-openssl-dev libnode-dev
  duktape-dev
  # jQuery 3, which an end-to-end test loads into a page (host_jquery.html).
  libjs-jquery
  # The public suffix list, compiled into both builds (cmake/public_suffix.cmake).
  publicsuffix
  python3 ca-certificates
  # tests/e2e/security_test.cc watches what the browser writes through it.
  strace
  # The fuzz build: libFuzzer's runtime is in libclang-rt-dev, which clang
  # only recommends.
  clang libclang-rt-dev
)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install-deps: run as root (e.g. sudo bash scripts/install-deps.sh)." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
echo "install-deps: installing ${missing[*]}"
apt-get update

others=()
need_libnode=false
for package in "${missing[@]}"; do
  if [ "$package" = libnode-dev ]; then
    need_libnode=true
  else
    others+=("$package")
  fi
done

if [ ${#others[@]} -gt 0 ]; then
  apt-get install -y --no-install-recommends "${others[@]}"
fi

if $need_libnode; then
  # A nodejs from outside Debian (e.g. version 20) ships the files of
  # Debian's libnode and blocks it; Debian's own nodejs of the same version
  # as libnode-dev replaces it. The architecture is named so that apt picks
  # Debian's package rather than the foreign one.
  version=$(apt-cache policy libnode-dev | awk '/Candidate/{print $2}')
  if [ -z "$version" ] || [ "$version" = "(none)" ]; then
    echo "install-deps: no installable libnode-dev in the package lists." >&2
    exit 1
  fi
  arch=$(dpkg --print-architecture)
  apt-get install -y --no-install-recommends --allow-downgrades \
    libnode-dev "nodejs:${arch}=${version}"
fi

still_missing=()
for package in "${packages[@]}"; do
  installed "$package" || still_missing+=("$package")
done
if [ ${#still_missing[@]} -gt 0 ]; then
  echo "install-deps: still missing: ${still_missing[*]}" >&2
  exit 1
fi
