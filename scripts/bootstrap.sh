#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing OrvelBS need.
# Idempotent: does nothing when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6test6 qt6-translations-l10n
  libsodium-dev libhwy-dev libx11-dev libxfixes-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick python3 openbox libxml2-utils
  locales fonts-dejavu-core
  dpkg-dev file lintian groff-base
  weston qt6-wayland mate-screensaver desktop-file-utils dbus-daemon libglib2.0-bin xscreensaver
  # The Windows build: cross compilers, Wine to run its tests, NSIS for its installer, and what
  # building libsodium from its source package and drawing the icon take.
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 nsis zip
  # The fonts of Windows as far as Debian has them (MS Sans Serif, Tahoma, Symbol), for the
  # Wine tests and pictures.
  fonts-wine
  autoconf automake libtool librsvg2-bin
  # Two monitors for Wine: Xorg with the dummy driver, and xrandr for its second output.
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  if [ -n "$SUDO" ] && ! command -v sudo >/dev/null 2>&1; then
    echo "bootstrap: missing packages and no sudo; as root run: apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
fi

# A German locale for the tests of the decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -n "$SUDO" ] && ! command -v sudo >/dev/null 2>&1; then
    echo "warning: no de_DE.UTF-8 locale and no sudo; as root run: localedef -i de_DE -f UTF-8 de_DE.UTF-8" >&2
    exit 0
  fi
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "warning: could not generate de_DE.UTF-8" >&2
fi
