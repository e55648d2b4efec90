#!/usr/bin/env bash
# Builds the release presets, for Linux (build-release/) and for Windows
# (build-release-win/), and runs every benchmark, then prints one table: the
# micro-benchmarks, the bridge's throughput against its floor and against
# Node.js IPC, the bridge under Wine with Duktape, the renderer's start-up
# against bare V8, and its resident size over contexts and reloads; each
# target with whether it was met. Takes a few minutes a round; not part of the
# tests. VELTO_BENCH_WINDOWS=0 leaves the Windows build and its figures out.
# Extra arguments go to bench/run_bench.py (e.g. --quick, --rounds=3,
# --json=FILE).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
windows=()
if [ "${VELTO_BENCH_WINDOWS:-1}" != 0 ]; then
  bash scripts/install-deps-windows.sh
  cmake --preset release-windows-x86 >/dev/null
  cmake --build --preset release-windows-x86 -j"$(nproc)"
  windows=(--win-bin build-release-win/bin)
fi
echo "CPU:$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)"
python3 bench/run_bench.py --bin build-release/bin "${windows[@]}" "$@"
