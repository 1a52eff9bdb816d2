#!/bin/sh
# Builds the Debian package with cpack, checks its control fields and contents, installs it with
# dpkg -i, runs the installed checker on an installed example and finds the man pages, then
# removes the package again (unless it was installed before the test). Needs root or sudo
# without a password for dpkg; exits 77 (skipped) without them.
# usage: deb_test.sh <build folder>
set -eu
build=$1
out=$(mktemp -d /tmp/prospex_deb_XXXXXX)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || fail "cpack: $(cat "$out/cpack.log")"
set -- "$out"/prospex_*.deb
[ -f "$1" ] || fail "no package in $out: $(cat "$out/cpack.log")"
deb=$1
[ "$(dpkg-deb -f "$deb" Package)" = prospex ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libxm4 libxt6 libx11-6 xfonts-base; do
  echo "$depends" | grep -Eq "(^|, )$needed( |,|$)" || fail "Depends lacks $needed: $depends"
done
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/prospex ./usr/bin/prospex-mono ./usr/bin/prospex-check ./usr/share/man/man1/prospex.1 \
            ./usr/share/man/man1/prospex-check.1 ./usr/share/applications/prospex.desktop \
            ./usr/share/X11/app-defaults/Prospex ./usr/share/prospex/examples/reqack.process.names; do
  echo "$contents" | grep -q " $file\( \|$\)" || fail "$file is not in the package"
done

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  as_root="sudo -n"
else
  echo "package built and checked; not installed: dpkg needs root"
  exit 77
fi
# dpkg refuses at once while another dpkg or apt holds its lock: wait for it
dpkg_when_free() {
  for _ in $(seq 300); do
    if $as_root dpkg "$@" >"$out/dpkg.log" 2>&1; then return 0; fi
    grep -q 'lock' "$out/dpkg.log" || { cat "$out/dpkg.log" >&2; return 1; }
    sleep 1
  done
  cat "$out/dpkg.log" >&2
  return 1
}
installed_before=no
dpkg-query -W -f='${Status}' prospex 2>/dev/null | grep -q 'install ok installed' && installed_before=yes
dpkg_when_free -i "$deb" || fail "dpkg -i $deb"
status=0
/usr/bin/prospex-check -C /usr/share/prospex/examples reqack >"$out/report" 2>&1 || status=$?
man_page=$(man -w prospex-check 2>&1) || status=$?
/usr/bin/prospex --version >>"$out/report" 2>&1 || status=$?
if [ "$installed_before" = no ]; then
  dpkg_when_free -r prospex || fail "dpkg -r prospex"
  [ ! -e /usr/bin/prospex-check ] || fail "dpkg -r left /usr/bin/prospex-check"
fi
[ "$status" -eq 0 ] || fail "the installed checker or its man page: $(cat "$out/report") $man_page"
grep -q '^verdict: no deadlock or unspecified reception$' "$out/report" || fail "report: $(cat "$out/report")"
case $man_page in /usr/share/man/man1/prospex-check.1*) ;; *) fail "man -w prospex-check: $man_page" ;; esac
echo "built, installed, ran and removed $(basename "$deb")"
