#!/bin/sh
# The checker's options are listed in three places: its --help, its man page (synopsis and
# OPTIONS) and the README's section on it. Fails, naming the differences, unless all three name
# the same options.
# usage: checker_options_test.sh <prospex-check> <man page> <README>
set -eu
checker=$1
page=$2
readme=$3
scratch=$(mktemp -d /tmp/prospex_options_XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# the option words of a text, one per line, sorted: -x or --word after a blank, a bracket, a
# quote, a comma or a slash
options_of() {
  grep -o -- '\(^\|[][ (,`/|"]\)--\{0,1\}[A-Za-z][A-Za-z-]*' | sed 's/^[^-]*//' | sort -u
}

"$checker" --help | options_of >"$scratch/help"
# the man page's escaped hyphens, up to the FILES section
sed -e '/^\.SH FILES/,$d' -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page" | options_of >"$scratch/man"
# the README from "## The headless checker" to the next "## " heading
awk '/^## The headless checker/ {on = 1; next} /^## / {on = 0} on' "$readme" | options_of >"$scratch/readme"

[ -s "$scratch/help" ] || { echo "FAILED: no option found in --help" >&2; exit 1; }
failed=0
for other in man readme; do
  if ! diff_text=$(diff "$scratch/help" "$scratch/$other"); then
    echo "FAILED: --help (<) and the $other text (>) list different options:" >&2
    echo "$diff_text" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "--help, the man page and the README list the same $(wc -l <"$scratch/help") options"
exit "$failed"
