#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tellurix need, when any
# is missing. Needs root for apt-get; otherwise prints the one command to run.
set -euo pipefail

packages=(
    build-essential cmake pkg-config clang libclang-rt-14-dev
    libsdl2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
    libgtest-dev libbenchmark-dev libstb-dev fonts-dejavu-core
    xvfb xauth xdotool x11-utils zenity imagemagick
    libimgui-dev libpng-dev libegl-dev libegl-mesa0
    desktop-file-utils appstream shared-mime-info dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Tellurix needs these Debian packages: ${missing[*]}" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
echo "Installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
