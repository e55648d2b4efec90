#!/usr/bin/env bash
# Builds and runs every test: clang's thread-safety analysis over the
# annotated sources (compiled only), the unit and end-to-end suites in the
# default build and again under AddressSanitizer (with UBSan and LSan) and
# ThreadSanitizer, then each fuzz target for a short while, then the Windows
# build's tests under Wine. With a preset
# name (default, asan, tsan, thread-safety) it runs only that preset. Exits
# non-zero when anything fails.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

run_suites() {
  local preset=$1
  local only=()
  # A million calls under a sanitizer take many minutes and test nothing the
  # plain run does not: load tests run in the default build.
  if [ "$preset" != default ]; then
    only=(-LE load)
  fi
  echo "== $preset: build and run the suites =="
  bash scripts/build.sh "$preset"
  ctest --preset "$preset" -j"$(nproc)" --timeout 300 --output-on-failure \
    --no-tests=error "${only[@]}"
}

check_thread_safety() {
  echo "== thread-safety: clang -Wthread-safety -Werror, compile only =="
  bash scripts/build.sh thread-safety
}

if [ $# -gt 0 ]; then
  if [ "$1" = thread-safety ]; then
    check_thread_safety
  else
    run_suites "$1"
  fi
  exit 0
fi

check_thread_safety
for preset in default asan tsan; do
  run_suites "$preset"
done
echo "== fuzz: each target for 20 s =="
bash scripts/fuzz.sh 20
echo "== windows-x86: build and run the tests under Wine =="
bash scripts/test-windows.sh
