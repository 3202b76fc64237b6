#!/usr/bin/env bash
# Installs the Debian 12 packages that Blockrun builds, tests and plays with, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-wqy-microhei
  libgles-dev libegl-dev libgl1-mesa-dri
  libglm-dev libstb-dev nettle-dev libsqlite3-dev libicu-dev
  libcurl4-openssl-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev googletest locales
  clang-14 libclang-rt-14-dev libc++-14-dev libc++abi-14-dev
  openjdk-17-jdk-headless
  xvfb xauth xdotool x11-apps
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
