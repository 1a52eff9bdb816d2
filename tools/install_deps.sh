#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing prospex need, when missing,
# and checks that every program the scripts and tests call comes from them.
# Sourced by run.sh and test.sh; uses sudo when not run as root.
prospex_packages=(
  g++ gcc cmake make
  googletest libgtest-dev
  libx11-dev libxt-dev libmotif-dev libpng-dev nlohmann-json3-dev
  xvfb xfonts-base xdotool x11-apps xtrace
  spin
  libxml2-dev librsvg2-bin
)

# The programs the build, the scripts, the tests and the window call, beyond those every Debian
# system has (coreutils, grep, sed, bash, dpkg, apt): cc builds SPIN's verifier, Xvfb and
# xdotool drive the GUI tests, xwd serves the window's "Print", xtrace counts what the window
# sends to the X server (bench/x_round_trips).
prospex_programs=(cmake ctest make g++ cc Xvfb xdotool xwd spin xtrace)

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
prospex_programs+=(mandoc groff man desktop-file-validate dpkg-shlibdeps file rsvg-convert)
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

# Fails, naming each, when a listed program is missing or comes from no listed package nor a
# package they depend on (so that it would be missing on a fresh machine).
check_listed_programs() {
  local brought program path owner failed=0
  brought=$(brought_packages)
  for program in "${prospex_programs[@]}"; do
    if ! path=$(command -v "$program"); then
      echo "program $program is not installed" >&2
      failed=1
      continue
    fi
    owner=$(dpkg-query -S "$(readlink -f "$path")" 2>/dev/null | head -n 1 | cut -d: -f1)
    if [ -z "$owner" ] || ! grep -qx "$owner" <<<"$brought"; then
      echo "program $program ($path) comes from ${owner:-no Debian package}, which tools/install_deps.sh does not bring" >&2
      failed=1
    fi
  done
  return $failed
}
