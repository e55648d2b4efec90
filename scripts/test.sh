#!/usr/bin/env bash
# Builds and runs every test: unit tests and end-to-end tests that run the
# real executable. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

preset=${1:-default}
bash scripts/build.sh "$preset"
ctest --preset "$preset" -j"$(nproc)" --timeout 300 --output-on-failure \
  --no-tests=error
