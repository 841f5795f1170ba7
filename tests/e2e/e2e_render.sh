#!/bin/bash
# The running saver draws a prepared cloud: receding bodies in (255,128,128), approaching ones
# in (128,128,255), transverse ones white, every point inside the ellipse inscribed in the
# screen, the white labels in the top-left corner; a key press ends it with status 0.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
PROGRAM=$1
[ -x "$PROGRAM" ] || { echo "usage: $0 PATH_TO_OrvelBS" >&2; exit 2; }
e2e_init
e2e_start_xvfb 1280x800x24

DATA="$E2E_DIR/wolke.dat"
# Seen along +X (Theta = Phi = 0) the screen shows Y to the right and Z downward. The farthest
# bodies (distance R) lie in the screen plane on the edge of the view; the rest are within
# 0.9 R, away from the label corner. With Masse 0 and a tiny Zeit nothing moves visibly.
python3 - "$DATA" <<'PY'
import math, random, struct, sys
R = 1e11
random.seed(7)
bodies = [(0, R, 0, 0, 0, 0), (0, -R, 0, 0, 0, 0), (0, 0, R, 0, 0, 0), (0, 0, -R, 0, 0, 0),
          (R, 0, 0, 0, 0, 0)]
kinds = [1.5e8] * 200 + [-1.5e8] * 200 + [0] * 100
for vx in kinds:
    while True:
        y, z = random.uniform(-0.9, 0.9), random.uniform(-0.9, 0.9)
        if y * y + z * z <= 0.81 and not (y < -0.5 and z < -0.6):
            break
    vy = 1e8 if vx == 0 else 0
    bodies.append((random.uniform(-0.4, 0.4) * R, y * R, z * R, vx, vy, 0))
with open(sys.argv[1], "wb") as f:
    for b in bodies:
        f.write(struct.pack("<6d", *b))
PY
COUNT=505

for mode in points lines; do
    lines=False
    [ "$mode" = lines ] && lines=True
    e2e_write_settings "Datei=$DATA" "Zeit=1E-30" "Masse=0" "rotieren=False" "Linien=$lines" \
        "Theta=0" "Phi=0"
    e2e_start "$PROGRAM" /s
    pid=$E2E_PID
    e2e_wait_pid_window "$pid" OrvelBS >/dev/null || e2e_fail "$mode: no saver window"
    # Only the three colours and the white labels; every point inside the ellipse inscribed in
    # the screen (lines may cross it). A wrong pixel fails at once.
    inside=--ellipse
    [ "$mode" = lines ] && inside=
    e2e_wait_cloud "$mode" 60 0 0 1280 800 --min 100,100,5,20 $inside
    rc=$?
    [ $rc = 0 ] || e2e_fail "$mode: screenshot does not show the cloud as drawn (check $rc)"
    xdotool key a
    e2e_wait_exit "$pid" 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$mode: exit status $E2E_STATUS"
    size=$(stat -c %s "$DATA")
    [ "$size" = $((COUNT * 48)) ] || e2e_fail "$mode: object file has $size bytes"
done
echo "e2e_render: ok"
