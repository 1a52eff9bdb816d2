#!/usr/bin/env bash
# The scan that finds the programs the scripts and the tests call (called_programs in
# tools/install_deps.sh) on small sources holding each kind of call and each kind of text that
# only looks like one, and the check built on it failing on a program that is not installed.
# usage: called_programs_test.sh <tools/install_deps.sh>
set -u
source "$1"
scratch=$(mktemp -d /tmp/prospex_called_XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failed=0

# the programs here are made-up names (none is installed), so the scan keeps every one it finds
cat >"$scratch/calls.sh" <<'EOF'
#!/bin/sh
size=$(zzpipehead "$x" 2>/dev/null | zzpipetail) || zzafteror "no"
zzlinestart -q && zzafterand
if zzincondition; then zzafterthen; fi
LANG=C zzafterassignment --flag
env -u DISPLAY FOO=1 zzafterenv
result="$(zzinquotedsubstitution "$(zznested)")"
for word in zznotaloopcommand; do zzinloop; done
case $size in zzpattern | zzotherpattern) zzincasebody ;; *) zzinsecondbranch ;; esac
echo "zznotinquotes $(zzbutinsubstitution)" 'zznotinsinglequotes'
awk '{ zznotinawk($1) }
  zznotinawkeither
' file
names=(zznotinarray
  zznotinarrayeither)
zzafterarray
cat <<'END'
zznotinheredoc
END
zzafterheredoc > zznotaredirection
value=$((zznotarithmetic + 1))
command -v zzoptional >/dev/null && zzoptional
"$folder/zznotapath"
# zznotincomment
helper() { zzinfunction; }
helper
EOF
cat >"$scratch/calls.cpp" <<'EOF'
    std::system(("zzcppsystem -rf " + dir + " && zzcppafterand").c_str());
    std::string render = "zzcppvariable '" + svg + "' -o '" + png + "'";
    std::system(render.c_str());
    std::string message = "zznotacommand " + name;
    execlp("zzcppexec", "zzcppexec", "-displayfd", fd.c_str(), nullptr);
    std::string line = "DISPLAY=" + display_name + " zzcppafterdisplay " + command;
    int status = std::system(line.c_str());
    FILE* pipe = popen(line.c_str(), "r");
    EXPECT_EQ(text, "zznotinexpectation -x | zznotpiped");
EOF
cat >"$scratch/CMakeLists.txt" <<'EOF'
find_program(ZZ_PROGRAM zzcmakefound)
add_test(NAME t COMMAND zzcmakecommand --flag)
add_test(NAME u COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/zznotaprogram.sh)
EOF

expected="awk cat env zzafterand zzafterarray zzafterassignment zzafterenv zzafterheredoc zzafteror zzafterthen
zzbutinsubstitution zzcmakecommand zzcmakefound zzcppafterand zzcppafterdisplay zzcppexec zzcppsystem
zzcppvariable zzincasebody zzincondition zzinfunction zzinloop zzinquotedsubstitution zzinsecondbranch
zzlinestart zznested zzpipehead zzpipetail"
found=$(called_programs "$scratch/calls.sh" "$scratch/calls.cpp" "$scratch/CMakeLists.txt" | cut -f1 | sort -u | tr '\n' ' ')
if [ "$found" != "$(echo $expected) " ]; then
  echo "FAILED: the scan found" >&2
  echo "  $found" >&2
  echo "expected" >&2
  echo "  $(echo $expected)" >&2
  failed=1
fi

# where each call was found
where=$(called_programs "$scratch/calls.sh" | grep '^zzafterheredoc' | cut -f2)
[ "$where" = "$scratch/calls.sh:$(grep -n '^zzafterheredoc' "$scratch/calls.sh" | cut -d: -f1)" ] || { echo "FAILED: zzafterheredoc found at '$where'" >&2; failed=1; }

# the check fails on a called program that is not installed, and passes on a base program
echo 'zzlinestart --now' >"$scratch/missing.sh"
echo 'sed -n p "$1"' >"$scratch/base.sh"
if report=$(check_listed_programs "$scratch/missing.sh" 2>&1); then
  echo "FAILED: the check passed a script that calls a program that is not installed" >&2
  failed=1
fi
case $report in
  *"program zzlinestart (called in $scratch/missing.sh:1) is not installed"*) ;;
  *) echo "FAILED: the check said: $report" >&2; failed=1 ;;
esac
report=$(check_listed_programs "$scratch/base.sh" 2>&1) || { echo "FAILED: sed refused: $report" >&2; failed=1; }

[ "$failed" -eq 0 ] && echo "the scan finds every call in the sample sources"
exit "$failed"
