#!/usr/bin/env bash
# CPU use and frames per second of the saver drawing into a host's 480x360 window (-root with
# XSCREENSAVER_WINDOW, as a daemon starts it) under Xvfb, for N = 100, 4096 and 32767, with
# the default -delay and with -delay 0. Body 0 moves exactly 1 m per frame (Zeit 0.001 s,
# VX 1000 m/s, Masse 0: the pair loop runs in full but pulls nothing), so its saved X is the
# number of frames; CPU time is the process's utime + stime from /proc over the same span.
#   scripts/measure_hack_cpu.sh [SECONDS]   (default 10 per case; needs a built build/)
cd "$(dirname "$0")/.."
source tests/e2e/lib.sh
program=$PWD/build/src/OrvelBS
make_window=$PWD/build/tests/orvel_make_window
seconds=${1:-10}
e2e_init
e2e_start_xvfb 1024x768x24
host=$(ORVEL_MAKE_WINDOW="$make_window" e2e_host_window 0 0 480 360) || e2e_fail "no host window"
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
for n in 100 4096 32767; do
    for delay in default 0; do
        data="$E2E_DIR/cpu.dat"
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
        e2e_write_settings "Datei=$data" "Zeit=0.001" "Masse=0" "rotieren=False" "Linien=False" \
            "Theta=0.3" "Phi=0.2"
        args=(-root)
        [ "$delay" = default ] || args+=(-delay "$delay")
        XSCREENSAVER_WINDOW=$host e2e_start "$program" "${args[@]}"
        pid=$E2E_PID
        sleep 1
        c0=$(cpu_ticks "$pid")
        t0=$(date +%s.%N)
        sleep "$seconds"
        c1=$(cpu_ticks "$pid")
        kill -TERM "$pid"
        e2e_wait_exit "$pid" 60
        t1=$(date +%s.%N)
        python3 - "$data" "$n" "$delay" "$t0" "$t1" "$c0" "$c1" "$ticks" "$seconds" <<'PY'
import struct, sys
frames = int(struct.unpack_from("<d", open(sys.argv[1], "rb").read(), 0)[0])
n, delay, t0, t1, c0, c1, hz, span = sys.argv[2], sys.argv[3], *map(float, sys.argv[4:])
cpu = (c1 - c0) / hz / span
# Frames over the whole run (from start to the end of the save) for the rate.
print(f"N={n:>5} delay={delay:>7}  cpu={100 * cpu:6.1f} % of one core  "
      f"frames={frames}  fps={frames / (t1 - t0 + 1):.1f}")
PY
    done
done
