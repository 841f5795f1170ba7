#!/bin/bash
# "Positionen anzeigen" in the real settings dialog: with an object file it opens the viewer
# "Objektpositionen", which shows the cloud in its Doppler colours inside the inscribed
# ellipse; a drag of 600 twips to the right turns Theta by one radian, which comes back into
# the dialog and is stored by OK. Without a file it shows the message and the dialog goes on.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
PROGRAM=$1
[ -x "$PROGRAM" ] || { echo "usage: $0 PATH_TO_OrvelBS" >&2; exit 2; }
e2e_init
e2e_start_xvfb 1280x800x24
conf="$XDG_CONFIG_HOME/OrvelBS/OrvelBS.conf"

DATA="$E2E_DIR/wolke.dat"
# Seen along +X (Theta = Phi = 0): receding bodies (+VX at half light speed) pink, approaching
# ones light blue, the rest white. The first body is the farthest and sets the scale.
python3 - "$DATA" <<'PY'
import random, struct, sys
R = 1e11
random.seed(3)
bodies = [(0, R, 0, 0, 0, 0)]
for vx in [1.5e8] * 150 + [-1.5e8] * 150 + [0] * 100:
    while True:
        y, z = random.uniform(-0.9, 0.9), random.uniform(-0.9, 0.9)
        if y * y + z * z <= 0.81:
            break
    bodies.append((random.uniform(-0.3, 0.3) * R, y * R, z * R, vx, 0, 0))
with open(sys.argv[1], "wb") as f:
    for b in bodies:
        f.write(struct.pack("<6d", *b))
PY
cp "$DATA" "$E2E_DIR/before.dat"

# Opens the settings dialog and presses "Positionen anzeigen" (the 11th stop of the tab order).
open_viewer() {
    e2e_start "$PROGRAM"
    dialog=$(e2e_wait_window Einstellungen) || e2e_fail "no settings dialog"
    xdotool windowfocus --sync "$dialog" || e2e_fail "cannot focus the dialog"
    sleep 0.3
    xdotool key --delay 30 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
}

# Counts the colours inside the window's area of the screenshot; every other non-black pixel
# outside the label corner is a fault, and so is a pixel outside the inscribed ellipse.
check_view() { # IMAGE X Y W H
    convert "$1" -alpha off -depth 8 rgb:- | python3 -c '
import sys
X, Y, W, H = (int(v) for v in sys.argv[1:5])
SW = 1280
d = sys.stdin.buffer.read()
pink, blue, white = (255, 128, 128), (128, 128, 255), (255, 255, 255)
counts = {pink: 0, blue: 0, white: 0}
bad = []
for y in range(H):
    for x in range(W):
        i = ((Y + y) * SW + X + x) * 3
        c = tuple(d[i:i + 3])
        if c == (0, 0, 0) or (x < 180 and y < 30):
            continue
        if c not in counts:
            bad.append(("colour", x, y, c))
            continue
        counts[c] += 1
        nx = min(max(W / 2, x), x + 1) / (W / 2) - 1
        ny = min(max(H / 2, y), y + 1) / (H / 2) - 1
        if nx * nx + ny * ny > 1 + 1e-9:
            bad.append(("outside", x, y, c))
print("pink", counts[pink], "blue", counts[blue], "white", counts[white])
if bad:
    print("unexpected:", bad[:10], len(bad))
    sys.exit(1)
sys.exit(0 if counts[pink] >= 100 and counts[blue] >= 100 and counts[white] >= 50 else 3)
' "$2" "$3" "$4" "$5"
}

# With the file: the viewer opens and shows the cloud.
e2e_write_settings "Datei=$DATA"
open_viewer
viewer=$(e2e_wait_window Objektpositionen) || e2e_fail "the viewer did not open"
eval "$(xdotool getwindowgeometry --shell "$viewer")"
e2e_log "viewer at $X,$Y size ${WIDTH}x$HEIGHT"
ok=""
for i in 1 2 3 4 5 6 7 8 9 10; do
    e2e_screenshot "$E2E_DIR/viewer.png"
    if result=$(check_view "$E2E_DIR/viewer.png" "$X" "$Y" "$WIDTH" "$HEIGHT"); then
        ok=1
        break
    fi
    [ $? -eq 1 ] && e2e_fail "wrong drawing: $result"
    sleep 0.3
done
[ -n "$ok" ] || e2e_fail "the cloud was not drawn: $result"
e2e_log "drawn: $result"
[ -n "${E2E_SHOT:-}" ] && cp "$E2E_DIR/viewer.png" "$E2E_SHOT"

# A drag of 600 twips (at the screen's 96 dpi: 40 pixels) to the right, then close the viewer
# with Escape and press OK in the dialog.
xdotool mousemove --window "$viewer" 200 200 mousedown 1 \
    mousemove --window "$viewer" 220 200 mousemove --window "$viewer" 240 200 mouseup 1
sleep 0.3
xdotool windowfocus --sync "$viewer" key Escape
for i in $(seq 50); do
    xdotool search --onlyvisible --name '^Objektpositionen$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Objektpositionen$' >/dev/null 2>&1 &&
    e2e_fail "the viewer did not close"
# The focus is still on "Positionen anzeigen"; one Tab on is OK.
xdotool windowfocus --sync "$dialog" key --delay 30 Tab Return
e2e_wait_exit "$E2E_PID" 20
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS"
theta=$(sed -n 's/^Theta=//p' "$conf")
python3 -c 'import sys; sys.exit(abs(float(sys.argv[1]) - 1) > 1e-9)' "$theta" ||
    e2e_fail "stored Theta after the drag: '$theta'"
cmp -s "$DATA" "$E2E_DIR/before.dat" || e2e_fail "the viewer changed the object file"

# Without the file: the message, no viewer, and the dialog still closes normally.
rm -f "$DATA"
e2e_write_settings "Datei=$DATA"
open_viewer
box=$(e2e_wait_window OrvelBS) || e2e_fail "no message for a missing file"
xdotool search --onlyvisible --name '^Objektpositionen$' >/dev/null 2>&1 &&
    e2e_fail "the viewer opened without a file"
xdotool windowfocus --sync "$box" key Return
sleep 0.3
e2e_wait_window Einstellungen 5 >/dev/null || e2e_fail "the dialog went away"
xdotool windowfocus --sync "$dialog" key Escape
e2e_wait_exit "$E2E_PID" 20
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS"
[ -e "$DATA" ] && e2e_fail "an object file was made"
echo "e2e_viewer: ok"
