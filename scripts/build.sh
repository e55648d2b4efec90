#!/usr/bin/env bash
# Builds everything with a CMake preset (default: "default"; also asan, tsan,
# fuzz, thread-safety, windows-x86, release; see CMakePresets.json).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

preset=${1:-default}
if [ "$preset" = thread-safety ]; then
  # It checks the Windows-only sources too, against mingw-w64's headers.
  bash scripts/install-deps-windows.sh
else
  bash scripts/install-deps.sh
fi
cmake --preset "$preset"
cmake --build --preset "$preset" -j"$(nproc)"
