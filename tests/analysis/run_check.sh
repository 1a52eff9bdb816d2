#!/bin/sh
# Runs prospex-check and checks its exit status and that its standard output matches a pattern.
# usage: run_check.sh <expected status> <extended regular expression> <prospex-check> <arguments...>
expected=$1
pattern=$2
shift 2
output=$("$@" 2>/dev/null)
status=$?
printf '%s\n' "$output"
if [ "$status" -ne "$expected" ]; then
  echo "exit status $status, expected $expected" >&2
  exit 1
fi
if ! printf '%s\n' "$output" | grep -Eq "$pattern"; then
  echo "output does not match: $pattern" >&2
  exit 1
fi
