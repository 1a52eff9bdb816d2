#!/usr/bin/env bash
# Makes the figures the README shows, from the bundled examples, with prospex-check --figure and
# --figure-rg: docs/reqack_machines.png (the two machines) and docs/connect_rg.png (connect's RG
# with its error states highlighted). Arguments: the build folder (default build/) and the
# folder the figures go to (default docs/). Run after building prospex-check.
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$source_dir/build}
out_dir=${2:-$source_dir/docs}
checker=$build_dir/checker/prospex-check
mkdir -p "$out_dir"

# exit status 1 only says that the protocol has error states; 2 is a failure
figure() {
  local status=0
  "$checker" -q -C "$source_dir/examples" "$@" > /dev/null || status=$?
  if [ "$status" -ge 2 ]; then
    echo "make_figures: prospex-check $* failed" >&2
    exit 1
  fi
}
figure --figure "$out_dir/reqack_machines.png" reqack
figure --figure-rg "$out_dir/connect_rg.png" --figure-scale 0.75 connect
