#!/usr/bin/env bash
# Builds Release and runs every benchmark, then prints one table: the
# micro-benchmarks, the bridge's throughput against its floor and against
# Node.js IPC, the renderer's start-up against bare V8, and its resident size
# over contexts and reloads. Takes a few minutes; not part of the tests.
# Extra arguments go to bench/run_bench.py (e.g. --quick, --json=FILE).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build_dir=${VELTO_BENCH_BUILD_DIR:-build-release}
bash scripts/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target veltoRenderer velto-host \
  velto_bench velto_seam_bench velto_channel_floor velto_v8_floor
echo "CPU:$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)"
python3 bench/run_bench.py --bin "$build_dir/bin" "$@"
