#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Kelvana need,
# only those that are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache clang-format
    qt6-base-dev qt6-base-dev-tools qt6-gtk-platformtheme qt6-translations-l10n
    libsqlite3-dev libjpeg-dev libsodium-dev libbenchmark-dev
    libhunspell-dev hunspell-en-us hunspell-de-de hunspell-fr hunspell-es
    fonts-liberation fonts-dejavu-core
    xvfb xauth
    dbus at-spi2-core xdotool python3 python3-pyatspi python3-pil
    abiword libreoffice-writer-nogui
    poppler-utils
    desktop-file-utils appstream
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
