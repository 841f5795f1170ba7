#!/usr/bin/env bash
# Installs the Debian packages that OrvelBS needs: without options, what building and running
# the program takes (the run command's); with --tests, also what the tests, the Debian package
# and the Windows build take (the test command's).
# Idempotent: does nothing when everything is already there.
set -euo pipefail

tests=""
case "${1:-}" in
"") ;;
--tests) tests=1 ;;
*)
  echo "usage: $0 [--tests]" >&2
  exit 2
  ;;
esac

# The program: its compilers and libraries, Qt's German texts, a font for the labels, and Qt's
# Wayland plugin for a session without an X server.
PROGRAM_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n
  libsodium-dev libhwy-dev libx11-dev
  fonts-dejavu-core qt6-wayland
)

# The tests, the package and the Windows build, on top of the program's.
PACKAGES=(
  clang-format libqt6test6 libxfixes-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # MPFR: the tests check exp and ln against its correctly rounded results (never linked into
  # the program).
  libmpfr-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick python3 openbox libxml2-utils
  locales
  dpkg-dev file lintian groff-base
  weston mate-screensaver desktop-file-utils dbus-daemon libglib2.0-bin xscreensaver
  # The Windows build: cross compilers, Wine to run its tests, NSIS for its installer, and what
  # building libsodium from its source package and drawing the icon take.
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 nsis zip
  # The fonts of Windows as far as Debian has them (MS Sans Serif, Tahoma, Symbol), for the
  # Wine tests and pictures.
  fonts-wine
  autoconf automake libtool librsvg2-bin
  # Two monitors for Wine: Xorg with the dummy driver, and xrandr for its second output.
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  # A second Wayland compositor (it runs only as a user who is not root), and keys typed into it.
  sway wtype
)

wanted=("${PROGRAM_PACKAGES[@]}")
[ -z "$tests" ] || wanted+=("${PACKAGES[@]}")

missing=()
for p in "${wanted[@]}"; do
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
[ -n "$tests" ] || exit 0
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -n "$SUDO" ] && ! command -v sudo >/dev/null 2>&1; then
    echo "warning: no de_DE.UTF-8 locale and no sudo; as root run: localedef -i de_DE -f UTF-8 de_DE.UTF-8" >&2
    exit 0
  fi
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "warning: could not generate de_DE.UTF-8" >&2
fi
