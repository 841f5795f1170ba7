#!/usr/bin/env bash
# Cross-builds the Windows program and the core's tests and benchmarks with mingw-w64 into the
# given folder (default: build-windows), with the libraries it links built for Windows once
# per folder (scripts/windows-deps.sh). Further arguments are CMake options.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-windows}
shift || true
jobs=${ORVEL_JOBS:-$(nproc)}
ORVEL_JOBS=$jobs ./scripts/windows-deps.sh "$dir/deps"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DORVEL_WIN_DEPS="$PWD/$dir/deps/install" "$@"
fi
# TARGETS (space-separated) limits the build to those targets.
targets=()
for t in ${TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$jobs" "${targets[@]}"
