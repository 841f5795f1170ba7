#!/usr/bin/env bash
# Configures and builds into the given folder (default: build) with the given CMake options.
# A folder has the tests and benchmarks unless the options turn them off; with
# ORVEL_PROGRAM_ONLY=1 a new folder is made without them, so that configuring it needs only the
# program's packages (scripts/bootstrap.sh without --tests). A folder made that way gets them
# back when a later call wants them.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true

# on_off VALUE: CMake's truth of VALUE as ON or OFF.
on_off() {
  case "${1^^}" in
  ON | 1 | TRUE | YES | Y) echo ON ;;
  *) echo OFF ;;
  esac
}
want_tests=ON want_bench=ON
[ -z "${ORVEL_PROGRAM_ONLY:-}" ] || want_tests=OFF want_bench=OFF
for a in "$@"; do
  case "$a" in
  -DORVEL_BUILD_TESTS=* | -DORVEL_BUILD_TESTS:*=*) want_tests=$(on_off "${a#*=}") ;;
  -DORVEL_BUILD_BENCH=* | -DORVEL_BUILD_BENCH:*=*) want_bench=$(on_off "${a#*=}") ;;
  esac
done
parts=(-DORVEL_BUILD_TESTS="$want_tests" -DORVEL_BUILD_BENCH="$want_bench")

if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${parts[@]}" "$@"
elif [ -z "${ORVEL_PROGRAM_ONLY:-}" ]; then
  cached() { on_off "$(sed -n "s/^$1:BOOL=//p" "$dir/CMakeCache.txt")"; }
  if [ "$(cached ORVEL_BUILD_TESTS)" != "$want_tests" ] || [ "$(cached ORVEL_BUILD_BENCH)" != "$want_bench" ]; then
    cmake -S . -B "$dir" "${parts[@]}" "$@"
  fi
fi
# TARGETS (space-separated) limits the build to those targets.
targets=()
for t in ${TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
