#!/bin/bash
# In a daemon's window the saver sends only what changed between two frames: every frame must
# still erase all that the frame before drew. With a turning view every body moves on the
# screen each frame; after many frames the window shows no more lit pixels than one frame can
# draw (points: one per body; velocity lines: at most their length each), and the cloud is
# there.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
PROGRAM=$1
[ -x "$PROGRAM" ] || { echo "usage: $0 PATH_TO_OrvelBS" >&2; exit 2; }
e2e_init
e2e_start_xvfb 1024x768x24

N=40
DATA="$E2E_DIR/wolke.dat"
python3 - "$DATA" "$N" <<'PY'
import random, struct, sys
random.seed(5)
R = 1e11
with open(sys.argv[1], "wb") as f:
    for i in range(int(sys.argv[2])):
        p = [random.uniform(-0.6, 0.6) * R for _ in range(3)]
        v = [random.uniform(-1, 1) * 1.5e8 for _ in range(3)]
        f.write(struct.pack("<6d", *p, *v))
PY
e2e_write_settings "Datei=$DATA" "Zeit=1E-30" "Masse=0" "rotieren=True" "Linien=False"
HOST=$(e2e_host_window 0 0 1024 768) || e2e_fail "the helper made no window"

# run CASE MAX OPTIONS...: 10 frames in the window, then at most MAX lit pixels (outside the
# labels' corner) and at least a few.
run() {
    local name=$1 max=$2 lit
    shift 2
    e2e_clear_window "$HOST"
    XSCREENSAVER_WINDOW=$HOST e2e_start "$PROGRAM" -root "$@"
    local pid=$E2E_PID
    e2e_wait_lit "$name-first" 5 0 0 1024 768 || e2e_fail "$name: nothing drawn"
    e2e_wait_frames 10 0 0 260 120 || e2e_fail "$name: the frames do not go on"
    e2e_screenshot "$E2E_DIR/$name.png"
    lit=$(e2e_lit_pixels "$E2E_DIR/$name.png" 0 0 1024 768)
    [ "$lit" -le "$max" ] || e2e_fail "$name: $lit lit pixels after 10 frames, one frame draws at most $max"
    [ "$lit" -ge 5 ] || e2e_fail "$name: only $lit lit pixels"
    kill -TERM "$pid"
    e2e_wait_exit "$pid" 30 || e2e_fail "$name: ended with $E2E_STATUS"
}
run points "$N"
# A line at most 0.2 of the window's width or height long (at the speed of light across the
# view): 103 pixels and its end.
run lines $((N * 104)) -lines
e2e_done "e2e_hack_trails: ok"
