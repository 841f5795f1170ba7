#!/usr/bin/env bash
# CPU use of the saver where a screen-saver daemon starts it (-root with XSCREENSAVER_WINDOW).
#
#   scripts/measure_hack_cpu.sh [SECONDS]
#     The saver at the default 100 bodies in a daemon's 1024x768 window under Xvfb, with the
#     default -delay, beside the daemon's own light hacks in the same window (galaxy, swirl,
#     fuzzyflakes, where installed): each one's CPU and the X server's over SECONDS (30), and the
#     saver once more at galaxy's pace (-delay 20000). ORVEL_PROGRAM=PATH measures another build.
#   scripts/measure_hack_cpu.sh --counts [SECONDS]
#     The saver alone in a 480x360 window for N = 100, 4096 and 32767, with the default -delay
#     and with -delay 0: CPU and frames per second over SECONDS (10) each. Body 0 moves exactly
#     1 m per frame (Zeit 0.001 s, VX 1000 m/s, Masse 0: the pair loop runs in full but pulls
#     nothing), so its saved X is the number of frames.
#
# CPU time is utime + stime from /proc over the same span, in % of one core. Needs a built
# build/ (the program and tests/orvel_make_window).
cd "$(dirname "$0")/.."
source tests/e2e/lib.sh
program=${ORVEL_PROGRAM:-$PWD/build/src/OrvelBS} # another build to compare
make_window=$PWD/build/tests/orvel_make_window
counts=""
if [ "${1:-}" = --counts ]; then
    counts=1
    shift
fi
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
e2e_init

# cloud FILE N: N bodies in a ball, body 0 the frame counter (see above).
cloud() {
    python3 - "$1" "$2" <<'PY'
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
}

if [ -z "$counts" ]; then
    seconds=${1:-30}
    e2e_start_xvfb 1024x768x24
    host=$(ORVEL_MAKE_WINDOW="$make_window" e2e_host_window 0 0 1024 768) || e2e_fail "no host window"
    # The saver with its defaults (100 bodies from a new cloud), as a daemon starts it.
    e2e_write_settings "Datei=$E2E_DIR/cloud.dat"
    # measure NAME COMMAND...: the command's CPU and the X server's over the span.
    measure() {
        local name=$1 pid c0 x0 c1 x1 t0 t1
        shift
        e2e_clear_window "$host"
        XSCREENSAVER_WINDOW=$host e2e_start "$@"
        pid=$E2E_PID
        sleep 2 # past the start
        kill -0 "$pid" 2>/dev/null || e2e_fail "$name ended: $(cat "$E2E_DIR"/run*.err)"
        c0=$(cpu_ticks "$pid") x0=$(cpu_ticks "$E2E_XVFB_PID") t0=$(date +%s.%N)
        sleep "$seconds"
        c1=$(cpu_ticks "$pid") x1=$(cpu_ticks "$E2E_XVFB_PID") t1=$(date +%s.%N)
        kill -TERM "$pid"
        e2e_wait_exit "$pid" 60 >/dev/null
        awk -v n="$name" -v c=$((c1 - c0)) -v x=$((x1 - x0)) -v hz="$ticks" -v t0="$t0" -v t1="$t1" \
            'BEGIN {s = t1 - t0; printf "%-22s %6.1f %% of one core, X server %6.1f %%\n", n, 100 * c / hz / s, 100 * x / hz / s}'
    }
    echo "1024x768 window, ${seconds} s each:"
    measure OrvelBS "$program" -root
    # At galaxy's pace (its default -delay): the cost of a frame against a frame.
    measure "OrvelBS -delay 20000" "$program" -root -delay 20000
    for hack in galaxy swirl fuzzyflakes; do
        exe=/usr/libexec/xscreensaver/$hack
        if [ -x "$exe" ]; then
            measure "$hack" "$exe" -root
        else
            echo "$hack: not installed"
        fi
    done
    exit 0
fi

seconds=${1:-10}
e2e_start_xvfb 1024x768x24
host=$(ORVEL_MAKE_WINDOW="$make_window" e2e_host_window 0 0 480 360) || e2e_fail "no host window"
for n in 100 4096 32767; do
    for delay in default 0; do
        data="$E2E_DIR/cpu.dat"
        cloud "$data" "$n"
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
