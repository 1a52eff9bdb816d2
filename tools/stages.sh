#!/usr/bin/env bash
# Stages of a script run under `set -e`, with a summary of which stages passed, failed, were
# skipped or never ran. Sourced by test.sh: declare the stages with declare_stages, run each with
# run_stage (or mark it with skip_stage), and call report_stages from the script's EXIT trap.
declare -a stage_names=()
declare -A stage_state=()
stage_current=""

# declare_stages "name" ...: every stage the script may run, in order
declare_stages() {
  stage_names=("$@")
  local name
  for name in "$@"; do stage_state[$name]="not run"; done
}

# run_stage "name" command...: runs the command as that stage; a failure ends the script
run_stage() {
  stage_current=$1
  shift
  echo "== $stage_current"
  "$@"
  stage_state[$stage_current]="passed"
  stage_current=""
}

# skip_stage "name" "why"
skip_stage() {
  stage_state[$1]="skipped ($2)"
  echo "== $1 skipped: $2"
}

# the summary; the stage under way when the script stopped is the one that failed
report_stages() {
  if [ -n "$stage_current" ]; then stage_state[$stage_current]="failed"; fi
  echo "== stages"
  local name
  for name in "${stage_names[@]}"; do echo "  $name: ${stage_state[$name]}"; done
}
