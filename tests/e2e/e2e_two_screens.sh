#!/bin/bash
# With two screens the saver covers both: each shows the same cloud in its own -1..1
# coordinates with the labels in its top-left corner, and a key press on either screen, or a
# real mouse movement there, ends the run with status 0 after saving.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
PROGRAM=$1
[ -x "$PROGRAM" ] || { echo "usage: $0 PATH_TO_OrvelBS" >&2; exit 2; }
e2e_init

# Two X screens of one display; Qt shows them as two screens. (A Xinerama layout of Xvfb puts
# both heads at the same place, which covers nothing new.)
e2e_start_xvfb 640x480x24 -screen 1 640x480x24

# A still cloud (no mass, a tiny time step), clear of the labels' corner.
DATA="$E2E_DIR/wolke.dat"
python3 - "$DATA" <<'PY'
import random, struct, sys
R = 1e11
random.seed(11)
bodies = [(0, R, 0, 0, 0, 0), (0, 0, R, 0, 0, 0)]
for vx in [1.5e8] * 120 + [-1.5e8] * 120 + [0] * 40:
    while True:
        y, z = random.uniform(-0.95, 0.95), random.uniform(-0.95, 0.95)
        if y * y + z * z <= 0.9 and not (y < -0.3 and z < -0.4):
            break
    bodies.append((0, y * R, z * R, vx, 1e8 if vx == 0 else 0, 0))
with open(sys.argv[1], "wb") as f:
    for b in bodies:
        f.write(struct.pack("<6d", *b))
PY
COUNT=282
e2e_write_settings "Datei=$DATA" "Zeit=1E-30" "Masse=0" "rotieren=False" "Linien=False" \
    "Theta=0" "Phi=0"

# The saver's window on screen N (its 1x1 helper windows are not counted).
saver_window() { # SCREEN
    local id WIDTH HEIGHT X Y SCREEN WINDOW i
    for ((i = 0; i < 200; i++)); do
        for id in $(xdotool search --name '^OrvelBS$' 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
            if [ "$SCREEN" = "$1" ] && [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

# Both screens show the same cloud (the bodies stand still) and each its labels.
check_screens() {
    local n rc
    for n in 0 1; do
        e2e_screenshot "$E2E_DIR/screen$n.png" "$n"
        e2e_pixels cloud "$E2E_DIR/screen$n.png" 0 0 640 480 --min 20,20,20,20 \
            --points "$E2E_DIR/screen$n.points" >"$E2E_DIR/screen$n.cloud"
        rc=$?
        [ $rc = 0 ] || return $rc
    done
    cmp -s "$E2E_DIR/screen0.points" "$E2E_DIR/screen1.points" || {
        echo "the screens differ" >"$E2E_DIR/screen1.cloud"
        return 1
    }
}
screens_show_cloud() {
    check_screens
    local rc=$?
    [ $rc = 3 ] && return 1
    [ $rc = 0 ] || e2e_fail "the two screens do not both show the cloud: $(cat "$E2E_DIR"/screen?.cloud)"
}

start_saver() {
    INODE=$(stat -c %i "$DATA")
    e2e_start "$PROGRAM" /s
    SAVER=$E2E_PID
    W0=$(saver_window 0) || e2e_fail "no saver window on screen 0"
    W1=$(saver_window 1) || e2e_fail "no saver window on screen 1"
}

stopped_and_saved() { # WHAT
    e2e_wait_exit "$SAVER" 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$1: exit status $E2E_STATUS"
    [ "$(stat -c %s "$DATA")" = $((COUNT * 48)) ] || e2e_fail "$1: object file has $(stat -c %s "$DATA") bytes"
    [ "$(stat -c %i "$DATA")" != "$INODE" ] || e2e_fail "$1: the table was not saved"
}

# A key with the pointer and the focus on the second screen.
xdotool mousemove --screen 1 500 400
start_saver
e2e_wait_until 60 screens_show_cloud ||
    e2e_fail "the two screens do not both show the cloud: $(cat "$E2E_DIR"/screen?.cloud)"
xdotool windowfocus --sync "$W1"
xdotool key a
stopped_and_saved "key on screen 1"

# A key with the pointer and the focus on the first screen.
xdotool mousemove --screen 0 500 400
start_saver
e2e_wait_frames 1 || e2e_fail "no frame on screen 0"
xdotool windowfocus --sync "$W0"
xdotool key a
stopped_and_saved "key on screen 0"

# Movements on the second screen: the first only records the place, the next one stops.
start_saver
e2e_wait_frames 1 || e2e_fail "no frame on screen 0"
xdotool mousemove --screen 1 100 100
e2e_wait_frames 2 || e2e_fail "no frames after the first movement"
kill -0 "$SAVER" 2>/dev/null || e2e_fail "the first movement stopped the saver"
xdotool mousemove --screen 1 200 150
stopped_and_saved "movement on screen 1"
echo "e2e_two_screens: ok"
