#!/usr/bin/env bash
# The stage summary of test.sh: a run that stops at a failing stage says which stages passed,
# which failed and which never ran; a full run says that all passed or were skipped.
# usage: stages_test.sh <tools/stages.sh>
stages=$1
status=0

# runs a script of stages under set -e, as test.sh does; prints its output
run() {
  bash -c 'set -euo pipefail; source "$0"; trap report_stages EXIT; '"$1" "$stages" 2>&1
}

# expect <output> <line>...: each line appears in the output
expect() {
  local output=$1 line
  shift
  for line in "$@"; do
    if ! grep -qxF -- "$line" <<<"$output"; then
      echo "missing line: $line"
      echo "in output:"
      echo "$output"
      status=1
    fi
  done
}

stopped=$(run 'declare_stages build tests sanitizers fuzz
run_stage build true
run_stage tests false
run_stage sanitizers true
run_stage fuzz true')
[ $? -ne 0 ] || { echo "a failing stage did not fail the run"; status=1; }
expect "$stopped" "== stages" "  build: passed" "  tests: failed" "  sanitizers: not run" "  fuzz: not run"

full=$(run 'declare_stages build fuzz
run_stage build true
skip_stage fuzz "no clang"')
[ $? -eq 0 ] || { echo "a run whose stages passed failed"; status=1; }
expect "$full" "  build: passed" "  fuzz: skipped (no clang)"
exit $status
