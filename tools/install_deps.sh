#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing prospex need, when missing.
# Sourced by run.sh and test.sh; uses sudo when not run as root.
prospex_packages=(
  g++ cmake make pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxt-dev libmotif-dev
  xvfb xfonts-base xdotool x11-apps x11-utils netpbm
  spin
)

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
