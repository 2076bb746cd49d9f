#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quorvane need
# (poppler-utils: the printing tests read the text of the PDF a print wrote).
# Only what is missing is installed; run as root or with sudo available.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
    qtbase5-dev libqt5svg5-dev qttools5-dev
    libsqlite3-dev libexpat1-dev zlib1g-dev
    xvfb fonts-dejavu-core
    dpkg-dev desktop-file-utils appstream
    libcpp-httplib-dev libqrencode-dev chromium
    poppler-utils
)
# The browser tests run under node and install their npm packages themselves; a node
# that came with its own npm is kept.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
