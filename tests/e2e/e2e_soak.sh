#!/usr/bin/env bash
# Soak: the real program runs a cloud of 2048 bodies for ORVEL_SOAK_SECONDS (default 10) under
# Xvfb. Its resident memory must stay flat, and the state it saves must be, bit for bit, the
# literal frame step's from the same start. A replay with the literal loop costs about
# 8 ns per pair; beyond ORVEL_SOAK_LITERAL_PAIRS pairs (default 2e10) the replay uses the
# shipped engine, which the unit tests hold bit for bit to the literal loop.
#
# The run shows no frame count, so the last body is a clock: far from the cloud (its pull is
# far below the rounding of its velocity), moving along Y at exactly 1 m/s, starting at Y = 0.
# With a time step of 10000 s its Y is 10000 times the number of frames, exactly.
#
#   ORVEL_SOAK_SECONDS=1800 bash tests/e2e/e2e_soak.sh build/src/OrvelBS
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
prog=$1
seconds=${ORVEL_SOAK_SECONDS:-10}
count=${ORVEL_SOAK_BODIES:-2048}
literal_pairs=${ORVEL_SOAK_LITERAL_PAIRS:-20000000000}
margin_kb=${ORVEL_SOAK_RSS_MARGIN_KB:-8192}
replay=${ORVEL_REPLAY:-${ORVEL_BUILD_DIR:-$(dirname "$prog")/..}/tools/orvel_replay}
[ -x "$replay" ] || e2e_fail "no replay tool at $replay"

e2e_init
e2e_start_xvfb
file="$E2E_DIR/soak.dat"
python3 - "$file" "$count" <<'PY'
import math, random, struct, sys
path, n = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
with open(path, "wb") as f:
    for _ in range(n - 1):
        b = rng.random() * 1.998 - 0.999
        lat, az = math.asin(b), 2 * math.pi * rng.random()
        p = (math.cos(az) * math.cos(lat), math.sin(az) * math.cos(lat), math.sin(lat))
        r = 1e12 * (0.5 + 0.5 * rng.random())
        f.write(struct.pack("<6d", *(r * q for q in p), *(rng.uniform(-1, 1) for _ in p)))
    f.write(struct.pack("<6d", 1e30, 0, 0, 0, 1, 0))
PY
cp "$file" "$E2E_DIR/start.dat"
e2e_write_settings "Datei=$file" Zeit=10000 Masse=5E+25 rotieren=True

rss() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }

t0=$(date +%s.%N)
e2e_start "$prog" /s
pid=$E2E_PID
win=$(e2e_wait_pid_window "$pid" OrvelBS) || e2e_fail "no saver window"
# The resident size once frames run and the first ones have settled in.
e2e_wait_frames 1 || e2e_fail "the saver draws no frame"
sleep 3
start_rss=$(rss "$pid" VmRSS)
start_hwm=$(rss "$pid" VmHWM)
samples="$start_rss"
for ((t = 0; t < seconds; t += 10)); do
    step=$((seconds - t < 10 ? seconds - t : 10))
    sleep "$step"
    kill -0 "$pid" 2>/dev/null || e2e_fail "the saver ended by itself"
    samples="$samples $(rss "$pid" VmRSS)"
done
end_rss=$(rss "$pid" VmRSS)
end_hwm=$(rss "$pid" VmHWM)
# The press stops the saver; its window may be gone before the release.
e2e_key_to "$win" space || e2e_fail "the key did not reach the saver"
e2e_wait_exit "$pid" 120 || e2e_fail "saver exited with $E2E_STATUS"
t1=$(date +%s.%N)

frames=$(python3 -c '
import struct, sys
d = open(sys.argv[1], "rb").read()
y = struct.unpack_from("<6d", d, len(d) - 48)[1]
k = int(y / 10000)
assert k * 10000.0 == y, y
print(k)' "$file") || e2e_fail "clock body not where it should be"
[ "$frames" -gt 0 ] || e2e_fail "no frame ran"
rate=$(python3 -c "print('%.1f' % ($frames / ($t1 - $t0)))")
echo "soak: ${seconds}s, $count bodies, $frames frames ($rate frames/s over the whole run)"
echo "soak: VmRSS start ${start_rss} kB end ${end_rss} kB; VmHWM start ${start_hwm} kB end ${end_hwm} kB"
echo "soak: VmRSS every 10 s: $samples"
[ "$end_rss" -le $((start_rss + margin_kb)) ] ||
    e2e_fail "resident size grew from $start_rss kB to $end_rss kB"

engine=$(python3 -c "print('literal' if $frames * $count * $count <= $literal_pairs else 'fast')")
"$replay" "$E2E_DIR/start.dat" 10000 5E+25 "$frames" "$E2E_DIR/replay.dat" "$engine" ||
    e2e_fail "replay failed"
cmp "$E2E_DIR/replay.dat" "$file" || e2e_fail "saved state differs from the $engine replay after $frames frames"
echo "soak: saved state equals the $engine replay of the frame step after $frames frames"
