#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: every test of the Release
# build (unit, widget and whole-program tests under Xvfb), then the unit and widget tests
# under the address and undefined-behaviour sanitizers and the frame-step tests under the
# thread sanitizer, each fuzzer for a minute, the replay table from a clang build, and the
# Windows build's tests under Wine; last, the Linux and the Windows build's replay hashes are
# compared with each other.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh --tests
jobs=$(nproc)

./scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")

./scripts/build.sh build-asan -DORVEL_SANITIZE=ON -DORVEL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs" -L 'unit|widget')

TARGETS=test_fast_physics ./scripts/build.sh build-tsan -DORVEL_TSAN=ON -DORVEL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build-tsan && ctest --output-on-failure -j "$jobs" -L unit -R '^(FastPhysics|WorkerPool)\.')

# Short fuzz runs (label fuzz) from a clang build; ORVEL_FUZZ_SECONDS sets their length.
TARGETS="fuzz_object_file fuzz_settings fuzz_handoff_line" ./scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DORVEL_FUZZ=ON \
  -DORVEL_BUILD_TESTS=OFF -DORVEL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVEL_FUZZ_SECONDS="${ORVEL_FUZZ_SECONDS:-60}"
(cd build-fuzz && ctest --output-on-failure -j 2 -L fuzz)

# The replay table from a clang build: another compiler, the same bytes.
TARGETS=orvel_replay ./scripts/build.sh build-clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORVEL_BUILD_BENCH=OFF
build-clang/tools/orvel_replay table tests/replay/replays.txt

# The Windows build (cross-compiled with mingw-w64) and its tests under Wine.
./scripts/build-windows.sh build-windows
(cd build-windows && ctest --output-on-failure -j "$jobs")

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
