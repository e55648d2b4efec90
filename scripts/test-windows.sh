#!/usr/bin/env bash
# Builds the Windows preset (windows-x86: a 32-bit GUI veltoRenderer.exe and
# libcef.dll) and runs its tests under Wine, on an Xvfb display of its own
# and in a throw-away Wine prefix. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/install-deps-windows.sh
cmake --preset windows-x86 >/dev/null
cmake --build --preset windows-x86 -j"$(nproc)"

work=$(mktemp -d /tmp/velto-wine.XXXXXX)
export WINEPREFIX="$work/prefix" WINEARCH=win32 WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and Wine would offer to fetch
# them.
export WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "test-windows: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

timeout 300 wineboot --init >/dev/null 2>&1
timeout 120 wineserver --wait || true
ctest --preset windows-x86 --timeout 300 --output-on-failure --no-tests=error
