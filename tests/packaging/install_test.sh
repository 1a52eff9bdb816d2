#!/bin/sh
# Installs the build into a scratch prefix, as a user would with `cmake --install build --prefix P`,
# and checks what arrived: the programs run from there (the checker on an installed example), the
# man pages render without a warning, the desktop entry validates, the icon reads as an image.
# usage: install_test.sh <build folder>
set -eu
build=$1
prefix=$(mktemp -d /tmp/prospex_prefix_XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
examples=$prefix/share/prospex/examples
for file in bin/prospex-check share/man/man1/prospex-check.1 bin/prospex-import share/man/man1/prospex-import.1 \
            share/prospex/examples/reqack.process.names share/prospex/examples/connect.A \
            share/prospex/examples/window.sender; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done

# the installed checker on installed examples: the verdict, the exit status, a quiet standard error
"$prefix/bin/prospex-check" -C "$examples" reqack >"$prefix/out" 2>"$prefix/err" || fail "reqack: exit status $?"
grep -q '^verdict: no deadlock or unspecified reception$' "$prefix/out" || fail "reqack verdict: $(cat "$prefix/out")"
[ ! -s "$prefix/err" ] || fail "standard error not empty: $(cat "$prefix/err")"
status=0
"$prefix/bin/prospex-check" -C "$examples" connect >"$prefix/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "connect: exit status $status, expected 1"
grep -q '^deadlocks: 1, unspecified receptions: 1' "$prefix/out" || fail "connect report: $(cat "$prefix/out")"
"$prefix/bin/prospex-check" --version | grep -Eq '^prospex-check [0-9]+\.[0-9]+\.[0-9]+$' || fail "prospex-check --version"

# each man page: no warning from mandoc's lint or from groff, and man finds it in the prefix
check_page() {
  page=$prefix/share/man/man1/$1.1
  [ -f "$page" ] || fail "$page is not installed"
  lint=$(mandoc -T lint "$page" 2>&1) || fail "mandoc -T lint $1.1: $lint"
  [ -z "$lint" ] || fail "mandoc -T lint $1.1: $lint"
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff -ww $1.1: $warnings"
  [ "$(MANPATH="$prefix/share/man" man -w "$1")" = "$page" ] || fail "man -w $1 does not find $page"
  rendered=$(MANPATH="$prefix/share/man" MANWIDTH=80 man "$1" 2>&1 >/dev/null)
  [ -z "$rendered" ] || fail "man $1: $rendered"
}
check_page prospex-check
check_page prospex-import

# the installed importer: an fsm file in, a protocol out that the installed checker reads
printf '.outputs\n.state graph\na 1 ! m b\n.marking a\n.end\n.outputs\n.state graph\na 0 ? m b\n.marking a\n.end\n' \
  >"$prefix/one.fsm"
"$prefix/bin/prospex-import" -C "$prefix" "$prefix/one.fsm" one >/dev/null || fail "prospex-import: exit status $?"
"$prefix/bin/prospex-check" -C "$prefix" one >"$prefix/out" 2>&1 || fail "the imported protocol: $(cat "$prefix/out")"

if [ -f "$prefix/bin/prospex" ]; then
  for file in bin/prospex-mono share/X11/app-defaults/Prospex share/applications/prospex.desktop \
              share/icons/hicolor/48x48/apps/prospex.xpm share/pixmaps/prospex.xpm; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
  done
  check_page prospex
  # prospex-mono's page is a link to prospex's
  [ "$(MANPATH="$prefix/share/man" man -w prospex-mono)" = "$prefix/share/man/man1/prospex.1" ] \
    || fail "man -w prospex-mono does not find prospex.1"
  validation=$(desktop-file-validate "$prefix/share/applications/prospex.desktop" 2>&1) || fail "desktop entry: $validation"
  [ -z "$validation" ] || fail "desktop entry: $validation"
  grep -q '^Exec=prospex$' "$prefix/share/applications/prospex.desktop" || fail "desktop entry runs another program"
  size=$(xpmtoppm "$prefix/share/pixmaps/prospex.xpm" 2>/dev/null | pnmfile) || fail "the icon is not a readable XPM"
  case $size in *"48 by 48"*) ;; *) fail "icon: $size, expected 48 by 48" ;; esac
  # --help and --version answer without a display, before the toolkit starts
  for program in prospex prospex-mono; do
    help=$(env -u DISPLAY "$prefix/bin/$program" --help) || fail "$program --help: exit status $?"
    echo "$help" | grep -q 'bouned' && fail "$program --help still shows the old usage block: $help"
    echo "$help" | grep -q 'liveChecks' || fail "$program --help names no liveChecks resource: $help"
    echo "$help" | grep -q 'usage: prospex \[toolkit options\] \[-d\] \[-b size\] \[-w size\] \[protocol_name\]' \
      || fail "$program --help: $help"
    env -u DISPLAY "$prefix/bin/$program" --version | grep -Eq '^prospex [0-9]+\.[0-9]+\.[0-9]+$' \
      || fail "$program --version"
  done
fi
echo "installed and checked in $prefix"
