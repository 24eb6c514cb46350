#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, when any is missing.
# As root (or with sudo) it runs apt-get; otherwise it prints the apt-get line and stops.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang pkg-config
    libbox2d-dev freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libimgui-dev libjsoncpp-dev
    libgtest-dev libbenchmark-dev libclang-rt-14-dev
    xvfb xauth xdotool x11-utils jq parallel
    desktop-file-utils man-db dpkg-dev file python3
    libpng-dev libavcodec-dev libavformat-dev libswscale-dev libavutil-dev librsvg2-bin ffmpeg
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

install_line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo="sudo"
else
    echo "These packages are missing: ${missing[*]}"
    echo "Install them as root, then run this command again:"
    echo "    apt-get update && $install_line"
    exit 1
fi
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive $install_line
