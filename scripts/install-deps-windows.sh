#!/usr/bin/env bash
# Installs what the Windows build and its tests under Wine need on Debian 12:
# the i686 mingw-w64 toolchain (posix threads), 32-bit Wine and Xvfb, and
# gumbo's C source (Debian's source package gumbo-parser, at the version of
# the Linux build's libgumbo-dev, so both builds parse alike), unpacked in
# /var/cache/velto/gumbo-parser, where cmake/gumbo.cmake looks for it. When
# nothing is missing it changes nothing, prints nothing and needs no network.
# scripts/test.sh calls it once for the whole command and sets
# VELTO_WINDOWS_DEPS_CHECKED=1 for the scripts it runs, which then skip it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [ "${VELTO_WINDOWS_DEPS_CHECKED:-}" = 1 ]; then
  exit 0
fi

# The Linux packages come first: once i386 is a foreign architecture, apt
# would take i386's nodejs for libnode-dev.
bash scripts/install-deps.sh

packages=(
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  googletest duktape-dev
  dpkg-dev
  wine wine32:i386
  xvfb xauth
)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'
}

has_i386() {
  dpkg --print-foreign-architectures | grep -qx i386
}

gumbo_dir=/var/cache/velto/gumbo-parser
gumbo_version=$(dpkg-query -W -f='${source:Version}' libgumbo-dev)

has_gumbo_source() {
  [ -f "$gumbo_dir/src/parser.c" ] &&
    [ "$(cat "$gumbo_dir/.velto-version" 2>/dev/null)" = "$gumbo_version" ]
}

# A deb-src entry beside each deb entry of the archive that libgumbo-dev
# comes from (same URI, suites, components and key), in a file of our own.
add_source_entries() {
  local uri list=/etc/apt/sources.list.d/velto-deb-src
  uri=$(apt-cache policy libgumbo-dev |
    awk '/^ +[0-9]+ [a-z]+:\/\//{print $2; exit}')
  if [ -z "$uri" ]; then
    echo "install-deps-windows: no archive in the package lists offers" \
      "libgumbo-dev." >&2
    exit 1
  fi
  rm -f "$list.sources" "$list.list"
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v uri="$uri" '
      function flush() {
        if (stanza != "" && is_deb && has_uri) printf "%s\n", stanza
        stanza = ""; is_deb = 0; has_uri = 0
      }
      /^[[:space:]]*$/ { flush(); next }
      /^Types:/ {
        for (i = 2; i <= NF; i++) if ($i == "deb") is_deb = 1
        stanza = stanza "Types: deb-src\n"; next
      }
      /^URIs:/ { for (i = 2; i <= NF; i++) if ($i == uri) has_uri = 1 }
      { stanza = stanza $0 "\n" }
      END { flush() }' "$file" >>"$list.sources"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk -v uri="$uri" '$1 == "deb" && index($0, " " uri " ") {
      sub(/^deb/, "deb-src"); print }' "$file" >>"$list.list"
  done
  [ -s "$list.sources" ] || rm -f "$list.sources"
  [ -s "$list.list" ] || rm -f "$list.list"
}

fetch_gumbo_source() {
  echo "install-deps-windows: fetching gumbo-parser $gumbo_version's source"
  if ! apt-get source --print-uris -qq "gumbo-parser=$gumbo_version" \
    >/dev/null 2>&1; then
    add_source_entries
    apt-get update -qq
  fi
  local work
  work=$(mktemp -d /tmp/velto-gumbo.XXXXXX)
  # apt downloads as its own user where it may write.
  chown _apt "$work" 2>/dev/null || true
  (cd "$work" &&
    apt-get source -qq "gumbo-parser=$gumbo_version" >/dev/null)
  local unpacked
  unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'gumbo-parser-*')
  if [ -z "$unpacked" ] || [ ! -f "$unpacked/src/parser.c" ]; then
    echo "install-deps-windows: gumbo-parser's source did not unpack" >&2
    rm -rf "$work"
    exit 1
  fi
  echo "$gumbo_version" >"$unpacked/.velto-version"
  mkdir -p "$(dirname "$gumbo_dir")"
  rm -rf "$gumbo_dir"
  mv "$unpacked" "$gumbo_dir"
  rm -rf "$work"
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ] && has_i386 && has_gumbo_source; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  [ ${#missing[@]} -eq 0 ] ||
    echo "install-deps-windows: missing packages: ${missing[*]}" >&2
  has_gumbo_source ||
    echo "install-deps-windows: missing gumbo's source in $gumbo_dir" >&2
  echo "install-deps-windows: run as root." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ] || ! has_i386; then
  echo "install-deps-windows: installing ${missing[*]}"
  has_i386 || dpkg --add-architecture i386
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
has_gumbo_source || fetch_gumbo_source

still_missing=()
for package in "${packages[@]}"; do
  installed "$package" || still_missing+=("$package")
done
if [ ${#still_missing[@]} -gt 0 ]; then
  echo "install-deps-windows: still missing: ${still_missing[*]}" >&2
  exit 1
fi
