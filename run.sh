#!/usr/bin/env bash
# Builds prospex and starts it on the bundled request/acknowledge example. With an X display it
# opens the window; without one it runs the headless check of the same protocol.
set -euo pipefail
cd "$(dirname "$0")"
source tools/install_deps.sh
install_missing_packages
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
example=${1:-reqack}
cd examples
if [ -n "${DISPLAY:-}" ] && [ -x ../build/shell/prospex ]; then
  exec ../build/shell/prospex "$example"
fi
[ -z "${DISPLAY:-}" ] && echo "prospex: the GUI needs an X display (DISPLAY is not set); running the headless check instead"
exec ../build/checker/prospex-check "$example"
