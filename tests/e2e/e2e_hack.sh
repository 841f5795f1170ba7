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
HOST=$(e2e_host_window 100 80 480 360) || e2e_fail "the helper made no window"
HELPER=$(e2e_host_pid "$HOST")
e2e_screenshot "$E2E_DIR/before.png"

# look NAME X Y W H: screenshots until the screen differs from before.png only inside the
# rectangle, which shows red, blue and white points filling its inscribed ellipse and white
# labels in its corner; a wrong pixel fails at once.
look() {
    local name=$1
    shift
    e2e_wait_cloud "$name" 60 "$@" --before "$E2E_DIR/before.png" --ellipse --span ||
        e2e_fail "$name: the screen does not show the cloud in the host window only"
}

run_in_host() { # ID_AS_GIVEN [ARGS]: the daemon's form, -root unless told otherwise
    local id=$1
    shift
    [ $# -gt 0 ] || set -- -root
    # Black again, so that only this run's drawing counts; from here on no window may appear.
    e2e_clear_window "$HOST"
    e2e_watch_maps
    XSCREENSAVER_WINDOW=$id e2e_start "$PROGRAM" "$@"
    SAVER=$E2E_PID
}

stop_and_check_saved() { # INODE_BEFORE
    [ -z "$(e2e_mapped)" ] || e2e_fail "the saver opened a window: $(e2e_mapped)"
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
# Until a frame of the new size comes, the window holds the last one of the old size.
e2e_wait_drawn grown 580 80 320 600 || e2e_fail "no frame of the new size"
look resized 100 80 800 600
stop_and_check_saved "$inode"

# The id in decimal, as some daemons give it, with the letter form of the command.
inode=$(stat -c %i "$DATA")
run_in_host "$((HOST))" /s
look decimal 100 80 800 600
stop_and_check_saved "$inode"

# A settings tool's preview: the window comes as -window-id, the daemon's variable unset.
inode=$(stat -c %i "$DATA")
e2e_clear_window "$HOST"
e2e_watch_maps
e2e_start env -u XSCREENSAVER_WINDOW "$PROGRAM" /s -window-id "$HOST"
SAVER=$E2E_PID
look preview 100 80 800 600
stop_and_check_saved "$inode"

# An id that names no window (or no number): no drawing, no window, the file is left alone.
for bad in 0x3fffff1 "fenster"; do
    inode=$(stat -c %i "$DATA")
    e2e_clear_window "$HOST"
    e2e_screenshot "$E2E_DIR/bad-before.png"
    e2e_watch_maps
    XSCREENSAVER_WINDOW=$bad e2e_start "$PROGRAM" -root
    e2e_wait_exit "$E2E_PID" 20
    [ "$E2E_STATUS" = 1 ] || e2e_fail "XSCREENSAVER_WINDOW=$bad: exit status $E2E_STATUS"
    [ "$(stat -c %i "$DATA")" = "$inode" ] || e2e_fail "XSCREENSAVER_WINDOW=$bad: the file was written"
    [ -z "$(e2e_mapped)" ] || e2e_fail "XSCREENSAVER_WINDOW=$bad: a window appeared"
    e2e_screenshot "$E2E_DIR/bad-after.png"
    [ "$(e2e_diff_pixels "$E2E_DIR/bad-before.png" "$E2E_DIR/bad-after.png")" = 0 ] ||
        e2e_fail "XSCREENSAVER_WINDOW=$bad: the screen changed"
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
