#!/bin/bash
# The saver as a screen-saver daemon's hack: a helper plays the daemon and makes a window,
# OrvelBS -root (or /s) draws into it (given as XSCREENSAVER_WINDOW, hex or decimal, or as
# -window-id, a settings tool's preview) and nowhere else,
# opens no window of its own, follows the window's size, ends on SIGTERM with status 0 after
# saving, and leaves the window alone; when the window is destroyed the run ends and saves.
# An id that names no window ends the run untouched.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
PROGRAM=$1
[ -x "$PROGRAM" ] || { echo "usage: $0 PATH_TO_OrvelBS" >&2; exit 2; }
MAKE_WINDOW=${ORVEL_MAKE_WINDOW:?ORVEL_MAKE_WINDOW names the window helper}
e2e_init
e2e_start_xvfb 1024x768x24

# A still cloud (no mass, a tiny time step): receding, approaching and transverse bodies.
DATA="$E2E_DIR/wolke.dat"
python3 - "$DATA" <<'PY'
import random, struct, sys
R = 1e11
random.seed(3)
bodies = [(0, R, 0, 0, 0, 0), (0, -R, 0, 0, 0, 0), (0, 0, R, 0, 0, 0), (0, 0, -R, 0, 0, 0)]
for vx in [1.5e8] * 150 + [-1.5e8] * 150 + [0] * 50:
    while True:
        y, z = random.uniform(-0.95, 0.95), random.uniform(-0.95, 0.95)
        if y * y + z * z <= 0.9 and not (y < -0.3 and z < -0.4):  # clear of the labels
            break
    bodies.append((0, y * R, z * R, vx, 1e8 if vx == 0 else 0, 0))
with open(sys.argv[1], "wb") as f:
    for b in bodies:
        f.write(struct.pack("<6d", *b))
PY
COUNT=354
e2e_write_settings "Datei=$DATA" "Zeit=1E-30" "Masse=0" "rotieren=False" "Linien=False" \
    "Theta=0" "Phi=0"

# The daemon's window at (100, 80), 480 x 360.
e2e_start "$MAKE_WINDOW" 100 80 480 360
HELPER=$E2E_PID
HELPER_OUT="$E2E_DIR/run0.out"
for ((i = 0; i < 100; i++)); do
    HOST=$(head -n 1 "$HELPER_OUT")
    [ -n "$HOST" ] && break
    sleep 0.1
done
[ -n "$HOST" ] || e2e_fail "the helper made no window"
e2e_screenshot "$E2E_DIR/before.png"

# check IMAGE X Y W H: the screen differs from before.png only inside the rectangle, which
# shows red, blue and white points filling its inscribed ellipse and white labels in its corner.
check() {
    python3 - "$E2E_DIR/before.png" "$@" <<'PY'
import subprocess, sys
def raw(path):
    return subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "rgb:-"],
                          check=True, capture_output=True).stdout
before, now = raw(sys.argv[1]), raw(sys.argv[2])
X, Y, W, H = map(int, sys.argv[3:7])
SW, SH = 1024, 768
assert len(now) == len(before) == SW * SH * 3
red, blue, white = (255, 128, 128), (128, 128, 255), (255, 255, 255)
counts = {red: 0, blue: 0, white: 0}
labels, bad = 0, []
xs, ys = [], []
for y in range(SH):
    for x in range(SW):
        i = 3 * (y * SW + x)
        c = tuple(now[i:i + 3])
        if not (X <= x < X + W and Y <= y < Y + H):
            if now[i:i + 3] != before[i:i + 3]:
                bad.append(("outside the window", x, y, c))
            continue
        if c == (0, 0, 0):
            continue
        lx, ly = x - X, y - Y
        if lx < 260 and ly < 120:
            labels += c == white
            continue
        if c not in counts:
            bad.append(("colour", x, y, c))
            continue
        counts[c] += 1
        xs.append(lx)
        ys.append(ly)
        nx = min(max(W / 2, lx), lx + 1) / (W / 2) - 1
        ny = min(max(H / 2, ly), ly + 1) / (H / 2) - 1
        if nx * nx + ny * ny > 1 + 1e-9:
            bad.append(("outside the ellipse", x, y, c))
print("red", counts[red], "blue", counts[blue], "white", counts[white], "labels", labels)
if bad:
    print("unexpected pixels:", bad[:8], len(bad))
    sys.exit(1)
if counts[red] < 100 or counts[blue] < 100 or counts[white] < 20 or labels < 20:
    sys.exit(3)  # not drawn (yet)
# The four farthest bodies touch the ellipse's left, right and bottom ends: the drawing fills
# this window, not a smaller one it had before.
if max(xs) - min(xs) < 0.95 * W or max(ys) < 0.95 * H:
    print("the drawing spans", min(xs), max(xs), "x", max(ys), "of", W, "x", H)
    sys.exit(3)
PY
}

# look NAME X Y W H: screenshots until the cloud shows; a wrong pixel fails at once.
look() {
    local name=$1 rc attempt
    shift
    for attempt in 1 2 3 4 5 6; do
        sleep 1
        e2e_screenshot "$E2E_DIR/$name.png"
        check "$E2E_DIR/$name.png" "$@"
        rc=$?
        [ $rc = 3 ] || break
    done
    [ $rc = 0 ] || e2e_fail "$name: the screen does not show the cloud in the host window only ($rc)"
}

run_in_host() { # ID_AS_GIVEN [ARGS]: the daemon's form, -root unless told otherwise
    local id=$1
    shift
    [ $# -gt 0 ] || set -- -root
    XSCREENSAVER_WINDOW=$id e2e_start "$PROGRAM" "$@"
    SAVER=$E2E_PID
}

stop_and_check_saved() { # INODE_BEFORE
    [ -z "$(xdotool search --name '^OrvelBS$' 2>/dev/null)" ] || e2e_fail "the saver opened a window"
    kill -TERM "$SAVER"
    e2e_wait_exit "$SAVER" 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after SIGTERM"
    [ "$(stat -c %s "$DATA")" = $((COUNT * 48)) ] || e2e_fail "object file has $(stat -c %s "$DATA") bytes"
    # The save replaces the file by renaming a new one over it.
    [ "$(stat -c %i "$DATA")" != "$1" ] || e2e_fail "the table was not saved"
    [ "$(xdotool getwindowname "$HOST" 2>/dev/null)" = orvel-host ] || e2e_fail "the host window is gone"
    kill -0 "$HELPER" 2>/dev/null || e2e_fail "the helper died"
}

inode=$(stat -c %i "$DATA")
run_in_host "$HOST"
look hack 100 80 480 360
# The daemon makes its window larger: the drawing follows.
xdotool windowsize "$HOST" 800 600
look resized 100 80 800 600
stop_and_check_saved "$inode"

# The id in decimal, as some daemons give it, with the letter form of the command.
inode=$(stat -c %i "$DATA")
run_in_host "$((HOST))" /s
look decimal 100 80 800 600
stop_and_check_saved "$inode"

# A settings tool's preview: the window comes as -window-id, the daemon's variable unset.
inode=$(stat -c %i "$DATA")
e2e_start env -u XSCREENSAVER_WINDOW "$PROGRAM" /s -window-id "$HOST"
SAVER=$E2E_PID
look preview 100 80 800 600
stop_and_check_saved "$inode"

# An id that names no window (or no number): no drawing, no window, the file is left alone.
for bad in 0x3fffff1 "fenster"; do
    inode=$(stat -c %i "$DATA")
    XSCREENSAVER_WINDOW=$bad e2e_start "$PROGRAM" -root
    e2e_wait_exit "$E2E_PID" 20
    [ "$E2E_STATUS" = 1 ] || e2e_fail "XSCREENSAVER_WINDOW=$bad: exit status $E2E_STATUS"
    [ "$(stat -c %i "$DATA")" = "$inode" ] || e2e_fail "XSCREENSAVER_WINDOW=$bad: the file was written"
done
# The daemon destroys its window without a signal: the run ends as if stopped, and saves.
inode=$(stat -c %i "$DATA")
run_in_host "$HOST"
look last 100 80 800 600
kill -TERM "$HELPER"
e2e_wait_exit "$SAVER" 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "host window destroyed: exit status $E2E_STATUS"
[ "$(stat -c %i "$DATA")" != "$inode" ] || e2e_fail "host window destroyed: the table was not saved"
echo "e2e_hack: ok"
