#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs them.
#   scripts/fuzz.sh             the short runs of the test suite (ctest -L fuzz)
#   scripts/fuzz.sh SECONDS     each fuzzer for SECONDS, both at once, corpus kept in
#                               build-fuzz/fuzz/NAME.corpus, crashes in NAME.crashes
# In the long form the object-file fuzzer, whose inputs cost the most (a frame step over up to
# 200 bodies), runs FUZZ_JOBS parallel jobs (default: one per core but one), the settings
# fuzzer FUZZ_SETTINGS_JOBS (default 1), the handoff line fuzzer one. The summary gives each
# fuzzer's executed inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DORVEL_FUZZ=ON -DORVEL_BUILD_TESTS=OFF -DORVEL_BUILD_BENCH=OFF
fi
cmake --build "$dir" --target fuzz_object_file fuzz_settings fuzz_handoff_line

if [ $# -eq 0 ]; then
  (cd "$dir" && ctest --output-on-failure -L fuzz -j 2)
  exit
fi

seconds=$1
cores=$(nproc)
object_jobs=${FUZZ_JOBS:-$((cores > 1 ? cores - 1 : 1))}
settings_jobs=${FUZZ_SETTINGS_JOBS:-1}
pids=()
for name in fuzz_object_file fuzz_settings fuzz_handoff_line; do
  out="$dir/fuzz/$name"
  mkdir -p "$out.corpus" "$out.crashes"
  jobs=$object_jobs
  [ "$name" = fuzz_settings ] && jobs=$settings_jobs
  [ "$name" = fuzz_handoff_line ] && jobs=1
  extra=()
  [ "$jobs" -gt 1 ] && extra=(-fork="$jobs" -ignore_crashes=1)
  "$out" -max_total_time="$seconds" -max_len=9600 -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$out.crashes/" "${extra[@]}" \
    "$out.corpus" fuzz/corpus/"$name" >"$out.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for name in fuzz_object_file fuzz_settings fuzz_handoff_line; do
  echo "== $name"
  grep -E 'stat::number_of_executed_units|stat::peak_rss_mb|Done [0-9]+ runs' "$dir/fuzz/$name.log" || true
  # Parallel jobs report a running total instead: the last "#N:" line.
  grep -E '^#[0-9]+: ' "$dir/fuzz/$name.log" | tail -n 1 |
    sed -E 's/^#([0-9]+):.*time: ([0-9]+)s.*/executed inputs: \1 in \2 s (all jobs)/' || true
  ls "$dir/fuzz/$name.crashes"
done
exit $status
