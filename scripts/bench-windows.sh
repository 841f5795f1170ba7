#!/usr/bin/env bash
# Figures of the Windows build beside the Linux one, in one run: the frame step's benchmarks
# of the Linux build (build) and of the Windows build under Wine (build-windows), each
# benchmark taking turns between the two so that both meet the same load of the machine (best
# of ROUNDS turns), and the same object file advanced 100 frames by both builds' orvel_replay
# (literal and shipped engine), compared byte for byte.
# Usage: bench-windows.sh [ROUNDS] (default 3). Both builds must exist.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
out=$(mktemp -d "${TMPDIR:-/tmp}/orvel-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
benchmarks=(BM_FrameStep/4096/1/real_time BM_FrameStep/4096/0/real_time
  BM_FrameStep/32767/1/real_time BM_FrameStep/32767/0/real_time
  "BM_SeparateEngines/4096/real_time/threads:1"
  "BM_SeparateEngines/4096/real_time/threads:$(nproc)")
for ((r = 1; r <= rounds; r++)); do
  for ((b = 0; b < ${#benchmarks[@]}; b++)); do
    filter="^${benchmarks[b]}\$"
    ./build/bench/orvel_bench --benchmark_filter="$filter" --benchmark_format=json \
      >"$out/linux-$r-$b.json" 2>/dev/null
    ./build-windows/wine-run.sh build-windows/bench/orvel_bench.exe \
      --benchmark_filter="$filter" --benchmark_format=json >"$out/windows-$r-$b.json" 2>/dev/null
  done
done
python3 - "$out" <<'PY'
import glob, json, sys
def load(system):
    best, label = {}, {}
    for path in sorted(glob.glob(f"{sys.argv[1]}/{system}-*.json")):
        with open(path) as f:
            for b in json.load(f)["benchmarks"]:
                if b["pairs_per_s"] > best.get(b["name"], 0):
                    best[b["name"]], label[b["name"]] = b["pairs_per_s"], b.get("label", "")
    return best, label
(linux, ll), (windows, wl) = load("linux"), load("windows")
print(f"{'best of the turns':42} {'Linux pairs/s':>13} {'Windows pairs/s':>15} {'W/L':>6}  Windows path")
for name in linux:
    l, w = linux[name], windows.get(name, 0)
    print(f"{name:42} {l:13.4g} {w:15.4g} {w / l:6.3f}  {wl.get(name, '')}")
PY

# The same object file, 100 frames, both builds, both engines.
python3 - "$out/in.dat" <<'PY'
import random, struct, sys
rng = random.Random(27)
with open(sys.argv[1], "wb") as f:
    for _ in range(3000):
        while True:
            p = [rng.uniform(-1, 1) for _ in range(3)]
            if sum(c * c for c in p) <= 1: break
        f.write(struct.pack("<6d", *(c * 1e15 for c in p), *(rng.gauss(0, 3e5) for _ in range(3))))
PY
(cd "$out" && for engine in literal fast; do
  "$OLDPWD/build/tools/orvel_replay" in.dat 2 5e25 100 "linux-$engine.dat" "$engine"
  "$OLDPWD/build-windows/wine-run.sh" "$OLDPWD/build-windows/tools/orvel_replay.exe" in.dat 2 5e25 \
    100 "windows-$engine.dat" "$engine"
  if cmp -s "linux-$engine.dat" "windows-$engine.dat"; then
    echo "orvel_replay $engine, 3000 objects, 100 frames: equal bytes ($(sha256sum <"linux-$engine.dat" | cut -c1-16))"
  else
    echo "orvel_replay $engine, 3000 objects, 100 frames: the builds differ"
    cmp -l "linux-$engine.dat" "windows-$engine.dat" | head -n 5
  fi
done)
