#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: every test of the Release
# build (unit, widget and whole-program tests under Xvfb), then the unit and widget tests
# under the address and undefined-behaviour sanitizers and the frame-step tests under the
# thread sanitizer, each fuzzer for a minute, the replay table from a clang build, and the
# Windows build's tests under Wine; last, the Linux and the Windows build's replay hashes are
# compared with each other. Each stage prints a line when it starts and when it ends, with the
# time since the start, so that a slow run shows where its time went.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

started=$SECONDS
stage_name=""
stage_began=0
clock() { # seconds as m:ss
  printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}
# stage NAME: ends the stage before (if any) and starts NAME.
stage() {
  stage_end
  stage_name=$1
  stage_began=$SECONDS
  echo "=== $(clock $((SECONDS - started))) start: $stage_name"
}
stage_end() {
  [ -n "$stage_name" ] || return 0
  echo "=== $(clock $((SECONDS - started))) end: $stage_name ($(clock $((SECONDS - stage_began))))"
  stage_name=""
}
# A failing stage says so, and how long it ran, before the run ends.
trap 'status=$?; if [ -n "$stage_name" ]; then echo "=== $(clock $((SECONDS - started))) FAILED: $stage_name ($(clock $((SECONDS - stage_began))))"; fi; exit $status' EXIT

stage bootstrap
./scripts/bootstrap.sh --tests

stage build
./scripts/build.sh build

stage "Release tests"
(cd build && ctest --output-on-failure -j "$jobs")

stage sanitizers
./scripts/build.sh build-asan -DORVEL_SANITIZE=ON -DORVEL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs" -L 'unit|widget')

stage TSan
TARGETS=test_fast_physics ./scripts/build.sh build-tsan -DORVEL_TSAN=ON -DORVEL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build-tsan && ctest --output-on-failure -j "$jobs" -L unit -R '^(FastPhysics|WorkerPool)\.')

# Short fuzz runs (label fuzz) from a clang build; ORVEL_FUZZ_SECONDS sets their length.
stage fuzz
TARGETS="fuzz_object_file fuzz_settings fuzz_handoff_line" ./scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DORVEL_FUZZ=ON \
  -DORVEL_BUILD_TESTS=OFF -DORVEL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVEL_FUZZ_SECONDS="${ORVEL_FUZZ_SECONDS:-60}"
(cd build-fuzz && ctest --output-on-failure -j 2 -L fuzz)

# The replay table from a clang build: another compiler, the same bytes.
stage "clang replay table"
TARGETS=orvel_replay ./scripts/build.sh build-clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORVEL_BUILD_BENCH=OFF
build-clang/tools/orvel_replay table tests/replay/replays.txt

# The Windows build (cross-compiled with mingw-w64) and its tests under Wine.
stage "Windows libraries"
ORVEL_JOBS=$jobs ./scripts/windows-deps.sh build-windows/deps

stage "Windows build"
./scripts/build-windows.sh build-windows

stage "Wine tests"
(cd build-windows && ctest --output-on-failure -j "$jobs")

stage "replay hashes compared"
# The replay hashes that the two builds found, side by side: each build checked them against
# the table already; this says which cases part if the table itself is out of date.
for found in replay-hashes.txt replay-hashes-one-thread.txt; do
  if ! cmp -s "build/$found" "build-windows/$found"; then
    echo "The Linux and the Windows build give different bytes ($found):"
    diff "build/$found" "build-windows/$found" || true
    exit 1
  fi
done
echo "Replay table: the Linux and the Windows build give the same bytes in every case."
stage_end
echo "=== $(clock $((SECONDS - started))) all stages passed"
