#!/usr/bin/env bash
# Installs the Debian packages quorbit builds and runs with. Safe to run again:
# packages that are already installed are left alone, and apt is not touched at all
# when nothing is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  rapidjson-dev libssl-dev zlib1g-dev libcurl4-openssl-dev
  libfontconfig-dev fonts-ipafont-gothic
  libcli11-dev libfmt-dev libutfcpp-dev libutf8proc-dev
  librsvg2-dev librsvg2-bin python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev libsqlite3-dev sqlite3
  xvfb xauth curl openssl gnuplot-nox tzdata
  libspng-dev libqoi-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages are present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
