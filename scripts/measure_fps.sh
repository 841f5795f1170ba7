#!/usr/bin/env bash
# Frames per second of the real saver under Xvfb 1280x800, for N = 100 and 4096, points and
# velocity lines. Body 0 moves exactly 1 m per frame (Zeit 0.001 s, VX 1000 m/s, Masse 0: the
# pair loop runs in full but pulls nothing), so its saved X is the number of frames.
#   scripts/measure_fps.sh [SECONDS]        (default 10 per case; needs a built build/)
cd "$(dirname "$0")/.."
source tests/e2e/lib.sh
program=$PWD/build/src/OrvelBS
seconds=${1:-10}
e2e_init
e2e_start_xvfb 1280x800x24
for n in 100 4096; do
    for lines in False True; do
        data="$E2E_DIR/fps.dat"
        python3 - "$data" "$n" <<'PY'
import random, struct, sys
n = int(sys.argv[2]); random.seed(3); R = 1e11
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<6d", 0, 0, 0, 1000, 0, 0))
    for i in range(n - 1):
        while True:
            p = [random.uniform(-1, 1) for _ in range(3)]
            if sum(c * c for c in p) <= 1: break
        v = [random.uniform(-1, 1) * 1e8 for _ in range(3)]
        f.write(struct.pack("<6d", *(c * R for c in p), *v))
PY
        e2e_write_settings "Datei=$data" "Zeit=0.001" "Masse=0" "rotieren=False" "Linien=$lines" \
            "Theta=0.3" "Phi=0.2"
        e2e_start "$program" /s
        pid=$E2E_PID
        e2e_wait_window OrvelBS >/dev/null || e2e_fail "no window"
        t0=$(date +%s.%N)
        sleep "$seconds"
        xdotool key a
        e2e_wait_exit "$pid" 60
        t1=$(date +%s.%N)
        python3 - "$data" "$n" "$lines" "$t0" "$t1" <<'PY'
import struct, sys
frames = int(struct.unpack_from("<d", open(sys.argv[1], "rb").read(), 0)[0])
t = float(sys.argv[5]) - float(sys.argv[4])
print(f"N={sys.argv[2]} lines={sys.argv[3]} frames={frames} seconds={t:.2f} fps={frames / t:.1f}")
PY
    done
done
