#!/usr/bin/env bash
# Builds veltoRenderer, runs it as a browser on demo/hello.html, closes its
# window, and says what happened.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo=$(pwd)

bash scripts/build.sh

echo
echo "== veltoRenderer as a browser, on demo/hello.html =="
python3 demo/run_browser.py build/bin/veltoRenderer \
  "file://${repo}/demo/hello.html"

# == velto-host: the host client's side, talking to a renderer ==
# Runs only once tools/velto-host is built.
if [ -x build/bin/velto-host ]; then
  echo
  echo "== velto-host, on demo/hello.html =="
  echo "(velto-host is built; its demo run goes here.)"
fi
