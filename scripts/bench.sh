#!/usr/bin/env bash
# Builds Release, for Linux and for Windows, and runs every benchmark, then
# prints one table: the micro-benchmarks, the bridge's throughput against its
# floor and against Node.js IPC, the bridge under Wine with Duktape, the
# renderer's start-up against bare V8, and its resident size over contexts and
# reloads; each target with whether it was met. Takes a few minutes a round;
# not part of the tests. VELTO_BENCH_WINDOWS=0 leaves the Windows build and
# its figures out. Extra arguments go to bench/run_bench.py (e.g. --quick,
# --rounds=3, --json=FILE).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build_dir=${VELTO_BENCH_BUILD_DIR:-build-release}
bash scripts/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target veltoRenderer velto-host \
  velto_bench velto_seam_bench velto_channel_floor velto_v8_floor
windows=()
if [ "${VELTO_BENCH_WINDOWS:-1}" != 0 ]; then
  win_dir=${VELTO_BENCH_WIN_BUILD_DIR:-build-release-win}
  bash scripts/install-deps-windows.sh
  cmake -S . -B "$win_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-i686-w64-mingw32.cmake" \
    -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$win_dir" -j"$(nproc)" --target veltoRenderer velto-host
  windows=(--win-bin "$win_dir/bin")
fi
echo "CPU:$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)"
python3 bench/run_bench.py --bin "$build_dir/bin" "${windows[@]}" "$@"
