#!/usr/bin/env bash
# Builds veltoRenderer, runs it as a browser on demo/hello.html (served over
# HTTP on 127.0.0.1), closes its window, and says what happened; then shows
# what the host client receives from a page that calls the script functions.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo=$(pwd)

bash scripts/build.sh

echo
echo "== veltoRenderer as a browser, on demo/hello.html served on 127.0.0.1 =="
python3 demo/run_browser.py build/bin/veltoRenderer "${repo}/demo" hello.html

# == velto-host: the host client's side, talking to a renderer ==
# Runs only once tools/velto-host is built.
if [ -x build/bin/velto-host ]; then
  echo
  echo "== velto-host: what the host client receives from demo/bridge.html =="
  echo "(one JSON line per message; the page's last call passes a number and"
  echo " so sends nothing, then the page closes its window)"
  build/bin/velto-host --url=demo/bridge.html --timeout=20 </dev/null
  echo "velto-host exited with code $?"
fi
