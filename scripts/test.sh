#!/usr/bin/env bash
# Builds and runs every test: clang's thread-safety analysis over the
# annotated sources (compiled only), the unit and end-to-end suites in the
# default build and again under AddressSanitizer (with UBSan and LSan) and
# ThreadSanitizer, then each fuzz target for a short while, and the Windows
# build's tests under Wine. Every build treats a warning as an error (the
# presets turn VELTO_WERROR on). Where the machine has cores to spare, the
# Windows build and its Wine suite run beside the Linux presets, and their
# output is printed whole once the Linux presets are done.
#
# With a preset name (default, asan, tsan, thread-safety, fuzz, windows-x86)
# it runs only that preset. Exits 2 for a preset it cannot run, non-zero
# when anything fails.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

runnable=(default asan tsan thread-safety fuzz windows-x86)
# The Wine suite runs serially and mostly waits: beside the Linux builds it
# costs them little where there are this many cores. Below, it runs last,
# as alone it is no slower.
overlap_min_cores=8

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

run_preset() {
  local start=$SECONDS
  case $1 in
    thread-safety)
      echo "== thread-safety: clang -Wthread-safety -Werror, compile only =="
      bash scripts/build.sh thread-safety
      ;;
    fuzz)
      echo "== fuzz: each target for 20 s =="
      bash scripts/fuzz.sh 20
      ;;
    windows-x86)
      echo "== windows-x86: build and run the tests under Wine =="
      bash scripts/test-windows.sh
      ;;
    *)
      run_suites "$1"
      ;;
  esac
  echo "== $1: done in $((SECONDS - start)) s =="
}

# What every build needs is installed once, here; the scripts this one runs
# then skip their own check (VELTO_DEPS_CHECKED, VELTO_WINDOWS_DEPS_CHECKED).
install_deps() {
  if [ "$1" = windows ]; then
    bash scripts/install-deps-windows.sh
    export VELTO_WINDOWS_DEPS_CHECKED=1
  else
    bash scripts/install-deps.sh
  fi
  export VELTO_DEPS_CHECKED=1
}

if [ $# -gt 0 ]; then
  preset=$1
  if [ $# -gt 1 ] || [[ ! " ${runnable[*]} " == *" $preset "* ]]; then
    if [ "$preset" = release ] || [ "$preset" = release-windows-x86 ]; then
      echo "test.sh: the $preset preset has no tests; it builds the" \
        "benchmarks (bash scripts/bench.sh)" >&2
    else
      echo "test.sh: cannot run '$*': give one of ${runnable[*]}," \
        "or nothing for all of them" >&2
    fi
    exit 2
  fi
  if [ "$preset" = windows-x86 ]; then
    install_deps windows
  else
    install_deps linux
  fi
  run_preset "$preset"
  exit 0
fi

start=$SECONDS
install_deps windows

windows_pid=""
windows_log=""
# Prints the Windows run whole once it has ended; returns its status.
report_windows() {
  local status=0
  wait "$windows_pid" || status=$?
  windows_pid=""
  cat "$windows_log"
  rm -f "$windows_log"
  if [ $status -ne 0 ]; then
    echo "== windows-x86: FAILED (exit $status) ==" >&2
  fi
  return $status
}
# A Linux preset that fails ends the command, but not before the Windows
# run beside it has ended and been printed.
on_exit() {
  if [ -n "$windows_pid" ]; then
    echo "== waiting for windows-x86, which ran beside the Linux presets ==" >&2
    report_windows || true
  fi
}
trap on_exit EXIT
# An interrupt ends the Windows run too: it is a session of its own, which
# no terminal's Ctrl+C reaches.
on_interrupt() {
  if [ -n "$windows_pid" ]; then
    kill -TERM -- "-$windows_pid" 2>/dev/null || true
  fi
  exit 130
}
trap on_interrupt INT TERM

if [ "$(nproc)" -ge "$overlap_min_cores" ]; then
  windows_log=$(mktemp "${TMPDIR:-/tmp}/velto-test-windows.XXXXXX")
  echo "== windows-x86: runs beside the Linux presets; its output follows" \
    "them =="
  setsid bash scripts/test.sh windows-x86 >"$windows_log" 2>&1 </dev/null &
  windows_pid=$!
fi

for preset in thread-safety default asan tsan fuzz; do
  run_preset "$preset"
done

if [ -n "$windows_pid" ]; then
  report_windows
else
  run_preset windows-x86
fi
echo "== every preset passed in $((SECONDS - start)) s =="
