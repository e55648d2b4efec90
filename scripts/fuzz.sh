#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", build-fuzz/) and runs each for
# SECONDS (default 20) over a scratch copy of its seed corpus in
# tests/fuzz/corpus/<target>/, so that the repository is never written to.
# First it runs the free list's test built with clang's sanitizers: the
# free lists must stay off in this build as in gcc's.
# Exits non-zero when any target finds a crash, and keeps the scratch
# directory with the crashing input then.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-20}
bash scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

build-fuzz/bin/velto_free_list_test --gtest_brief=1

scratch=$(mktemp -d "${TMPDIR:-/tmp}/velto-fuzz.XXXXXX")
# The targets are single-threaded, so they run side by side: the whole run
# takes SECONDS, not SECONDS per target.
targets=()
pids=()
for seeds in tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  work="$scratch/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp "$seeds"* "$work/corpus/"
  # A hang counts as a crash; leaks do too (ASan's default).
  build-fuzz/bin/"$target" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/corpus" >"$work/log" 2>&1 &
  targets+=("$target")
  pids+=($!)
done

failed=()
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  work="$scratch/$target"
  if wait "${pids[$i]}"; then
    runs=$(awk '/stat::number_of_executed_units/{print $2}' "$work/log")
    rate=$(awk '/stat::average_exec_per_sec/{print $2}' "$work/log")
    echo "fuzz: $target: ${seconds} s, $runs runs, $rate exec/s, no crash"
  else
    failed+=("$target")
    tail -n 40 "$work/log" >&2
    echo "fuzz: $target FAILED; input and log in $work" >&2
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashes in: ${failed[*]}" >&2
  exit 1
fi
rm -rf "$scratch"
