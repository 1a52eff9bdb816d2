#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing prospex need, when missing,
# and checks that every program the scripts and tests call comes from them.
# Sourced by run.sh and test.sh; uses sudo when not run as root.
prospex_packages=(
  g++ gcc cmake make
  googletest libgtest-dev
  libx11-dev libxt-dev libmotif-dev libpng-dev nlohmann-json3-dev
  xvfb xfonts-base xdotool xtrace
  netpbm ghostscript
  spin
  libxml2-dev librsvg2-bin
  libgraphviz-dev libcairo2-dev
)
# the figure tests: PDF pages rendered and read back (pdftoppm, pdftotext), SVG rendered
# (rsvg-convert, above), TikZ compiled (pdflatex with the tikz package and its arrows.meta)
prospex_packages+=(poppler-utils texlive-latex-base texlive-pictures)

# The programs the build runs without naming them in a script: cmake's generator and compilers.
# Every other program is found where it is called (called_programs below).
prospex_programs=(make g++ cc)
prospex_source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

install_missing_packages() {
  local missing=()
  local p
  for p in "${prospex_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# the install and packaging tests: man page lint (mandoc, groff, man), the desktop entry's
# validator, and what cpack's Debian generator runs (dpkg-shlibdeps, file)
prospex_packages+=(mandoc groff-base man-db desktop-file-utils dpkg-dev file)
prospex_programs+=(dpkg-shlibdeps file)
# The installed packages that the listed ones bring: themselves and what they depend on, read
# from dpkg's own records (no package lists needed).
brought_packages() {
  dpkg-query -W -f='${Package}\t${Depends}, ${Pre-Depends}\n' | awk -F'\t' -v roots="${prospex_packages[*]}" '
    { depends[$1] = $2 }
    END {
      n = split(roots, queue, " ")
      for (i = 1; i <= n; i++) seen[queue[i]] = 1
      for (i = 1; i <= n; i++) {
        m = split(depends[queue[i]], parts, /[,|]/)
        for (j = 1; j <= m; j++) {
          d = parts[j]; sub(/\(.*\)/, "", d); gsub(/[ \t]/, "", d); sub(/:.*/, "", d)
          if (d != "" && !(d in seen) && (d in depends)) { seen[d] = 1; queue[++n] = d }
        }
      }
      for (p in seen) print p
    }'
}

# The outside programs that the scripts, the tests, the benchmarks, the tools and the window
# call, found by reading them (tools/called_programs.awk says how): "program<TAB>file:line" lines.
# Names that are shell builtins, keywords or functions of the scripts, and the project's own
# programs, are left out. Arguments: the files to read (by default every source that can call one).
called_programs() {
  local files=("$@") functions line program where
  if [ ${#files[@]} -eq 0 ]; then
    mapfile -t files < <(cd "$prospex_source_dir" && find test.sh run.sh tools tests bench shell checker \
      \( -name '*.sh' -o -name '*.cpp' -o -name '*.h' -o -name CMakeLists.txt -o -name '*.cmake' \) -type f \
      | sed "s|^|$prospex_source_dir/|")
  fi
  functions=$(sed -n 's/^[[:space:]]*\([A-Za-z_][A-Za-z0-9_-]*\)[[:space:]]*()[[:space:]]*{*.*$/\1/p' \
    $(printf '%s\n' "${files[@]}" | grep '\.sh$') /dev/null | sort -u)
  awk -f "$prospex_source_dir/tools/called_programs.awk" "${files[@]}" | sort | while IFS=$'\t' read -r program where; do
    case $program in prospex | prospex-*) continue ;; esac
    grep -qx -- "$program" <<<"$functions" && continue
    case $(type -t -- "$program") in builtin | keyword | function | alias) continue ;; esac
    printf '%s\t%s\n' "$program" "${where#"$prospex_source_dir"/}"
  done
}

# the installed packages that every Debian system has: essential or of required priority
base_packages() {
  dpkg-query -W -f='${Package}\t${Essential}\t${Priority}\n' | awk -F'\t' '$2 == "yes" || $3 == "required" { print $1 }'
}

# the package that installed the program at this path: dpkg records /bin/x where merged /usr
# systems find /usr/bin/x, so both spellings are asked
program_package() {
  local real candidate
  real=$(readlink -f "$1")
  for candidate in "$1" "$real" "${1#/usr}" "${real#/usr}" "/usr$1" "/usr$real"; do
    dpkg-query -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1 | grep . && return 0
  done
  return 0
}

# Fails, naming each, when a called or listed program is missing or comes from no listed package
# nor a package they depend on nor a base package (so that it would be missing on a fresh
# machine). Arguments: the files to read, as for called_programs.
check_listed_programs() {
  local brought program path owner where failed=0
  brought=$(brought_packages; base_packages)
  while IFS=$'\t' read -r program where; do
    if ! path=$(command -v -- "$program"); then
      echo "program $program (called in $where) is not installed" >&2
      failed=1
      continue
    fi
    owner=$(program_package "$path")
    if [ -z "$owner" ] || ! grep -qx -- "$owner" <<<"$brought"; then
      echo "program $program ($path, called in $where) comes from ${owner:-no Debian package}, which tools/install_deps.sh does not bring" >&2
      failed=1
    fi
  done < <(printf '%s\tthe build\n' "${prospex_programs[@]}"; called_programs "$@" | sort -u -k1,1)
  return $failed
}
