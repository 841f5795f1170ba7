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

check_screen() { # IMAGE MODE(points|lines)
    convert "$1" -alpha off -depth 8 rgb:- | python3 -c '
import sys
W, H, mode = 1280, 800, sys.argv[1]
d = sys.stdin.buffer.read()
assert len(d) == W * H * 3, len(d)
red, blue, white = (255, 128, 128), (128, 128, 255), (255, 255, 255)
counts = {red: 0, blue: 0, white: 0}
label_white = 0
bad = []
hw, hh = W / 2, H / 2
for y in range(H):
    row = d[y * W * 3:(y + 1) * W * 3]
    for x in range(W):
        c = tuple(row[3 * x:3 * x + 3])
        if c == (0, 0, 0):
            continue
        if x < 260 and y < 120:  # the two labels
            label_white += c == white
            continue
        if c in counts:
            counts[c] += 1
        else:
            bad.append(("colour", x, y, c))
        if mode == "points":
            # The pixel must touch the closed ellipse: its point nearest the centre is inside.
            nx = min(max(hw, x), x + 1) / hw - 1
            ny = min(max(hh, y), y + 1) / hh - 1
            if nx * nx + ny * ny > 1 + 1e-9:
                bad.append(("outside", x, y, c))
print("receding", counts[red], "approaching", counts[blue], "white", counts[white],
      "label white", label_white)
if bad:
    print("unexpected pixels:", bad[:10], "...", len(bad))
    sys.exit(1)
if counts[red] < 100 or counts[blue] < 100 or counts[white] < 5 or label_white < 20:
    sys.exit(3)  # not drawn (yet)
' "$2"
}

for mode in points lines; do
    lines=False
    [ "$mode" = lines ] && lines=True
    e2e_write_settings "Datei=$DATA" "Zeit=1E-30" "Masse=0" "rotieren=False" "Linien=$lines" \
        "Theta=0" "Phi=0"
    e2e_start "$PROGRAM" /s
    pid=$E2E_PID
    e2e_wait_window OrvelBS >/dev/null || e2e_fail "$mode: no saver window"
    # A wrong pixel fails at once; a screen that does not show the cloud yet is looked at
    # again, for a slow start on a busy machine.
    for attempt in 1 2 3 4 5; do
        sleep 2
        e2e_screenshot "$E2E_DIR/$mode.png"
        check_screen "$E2E_DIR/$mode.png" "$mode"
        rc=$?
        [ $rc = 3 ] || break
    done
    [ $rc = 0 ] || e2e_fail "$mode: screenshot does not show the cloud as drawn (check $rc)"
    xdotool key a
    e2e_wait_exit "$pid" 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$mode: exit status $E2E_STATUS"
    size=$(stat -c %s "$DATA")
    [ "$size" = $((COUNT * 48)) ] || e2e_fail "$mode: object file has $size bytes"
done
echo "e2e_render: ok"
