#!/usr/bin/env bash
# Builds the Debian package orvelbs_<version>_<arch>.deb from a Release build into the given
# folder (default: the repository's folder) and checks it with lintian, which must find no
# error. Install it with "apt install ./orvelbs_<version>_<arch>.deb".
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh --tests
out=$(mkdir -p "${1:-.}" && cd "${1:-.}" && pwd)
TARGETS="OrvelBS orvel_docs" ./scripts/build.sh build
stage=$(mktemp -d "${TMPDIR:-/tmp}/orvel-package.XXXXXX")
trap 'rm -rf "$stage"' EXIT
cpack -G DEB --config build/CPackConfig.cmake -B "$stage"
deb=$(find "$stage" -maxdepth 1 -name 'orvelbs_*.deb')
mv -f "$deb" "$out/"
deb="$out/$(basename "$deb")"
echo "lintian $deb:"
lintian --fail-on error "$deb"
echo "Built $deb"
