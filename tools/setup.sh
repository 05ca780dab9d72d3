#!/usr/bin/env bash
# Installs what building Lumivra needs on Debian 12 (run as root, or with sudo available).
set -euo pipefail

packages=(qt6-base-dev qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev libqt6dbus6 libgl-dev
          nlohmann-json3-dev cmake g++ make ninja-build clang-format clang libclang-rt-14-dev dbus xvfb xauth
          fonts-liberation2)
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
