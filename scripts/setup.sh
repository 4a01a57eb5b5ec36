#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs every Debian package Wordloom needs to build, run and test. Quick when all is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make git
  libicu-dev nlohmann-json3-dev libxml2-dev libcli11-dev
  qt6-base-dev qt6-svg-dev libgl-dev
  libxcb1-dev libxcb-keysyms1-dev libxcb-xtest0-dev libxcb-xkb-dev libxcb-res0-dev
  libtesseract-dev libleptonica-dev tesseract-ocr-eng tesseract-ocr
  libgtest-dev libgmock-dev libbenchmark-dev librapidcheck-dev
  clang-14 libclang-rt-14-dev clang-format
  xvfb xauth openbox tint2 xdotool xclip x11-utils x11-xkb-utils x11-xserver-utils imagemagick fonts-dejavu-core
  fonts-dejavu-extra fonts-liberation2 fonts-cantarell
  # The recognition benchmark draws screen text in these fonts
  python3-pil fonts-noto-core fonts-noto-mono
  python3-gi gir1.2-gtk-3.0 python3-tk xterm
  locales
  python3-pyatspi at-spi2-core dbus
  help2man desktop-file-utils appstream dpkg-dev file man-db
  time perl python3
  # Wayland: the client library, and the headless labs of scripts/wayland-lab.sh
  libwayland-dev libwayland-bin libxkbcommon-dev plasma-wayland-protocols
  xwayland wl-clipboard wtype wayland-utils dbus-daemon dbus-bin python3-dbus
  pipewire wireplumber xdg-desktop-portal xdg-desktop-portal-gtk
  sway waybar xdg-desktop-portal-wlr
  kwin-wayland xdg-desktop-portal-kde plasma-workspace qtwayland5
  qml-module-org-kde-kirigami2 qml-module-qtquick-controls2 qml-module-qtquick-layouts
  gnome-shell mutter xdg-desktop-portal-gnome gnome-shell-extension-appindicator
)

# The package test runs lintian where the package lists offer it.
if apt-cache show lintian >/dev/null 2>&1; then
  packages+=(lintian)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
# Several installs may run at once on one machine: each waits for the others' lock.
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
