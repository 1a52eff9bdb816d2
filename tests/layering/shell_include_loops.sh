#!/usr/bin/env bash
# Fails when the files of a folder include each other in a loop. A file and its header are one
# unit (window.cpp and window.h are "window"); every `#include "shell/x.h"` line of a unit's
# files is an arrow to unit x; tsort finds a loop among the arrows. Run by ctest on shell/.
# usage: shell_include_loops.sh <folder>
folder=$1
arrows=$(for file in "$folder"/*.h "$folder"/*.cpp; do
  [ -e "$file" ] || continue
  unit=$(basename "${file%.*}")
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"shell\/\([A-Za-z0-9_]*\)\.h".*/\1/p' "$file" |
    while read -r included; do
      [ "$included" != "$unit" ] && echo "$unit $included"
    done
done | sort -u)
echo "$(wc -l <<<"$arrows") include arrows between the units of $folder"
if ! loops=$(tsort <<<"$arrows" 2>&1 >/dev/null) || [ -n "$loops" ]; then
  echo "include loop in $folder (the units of each loop, as tsort lists them):"
  echo "$loops"
  exit 1
fi
