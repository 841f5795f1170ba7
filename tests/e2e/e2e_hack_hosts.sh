#!/bin/bash
# Copies started the way hosts start them, with the environment each host gives: the daemon's
# copy names the display ":N.0" (or ":N.1" for a second X screen), a settings tool's preview
# ":N". One display under two names, and two screens of one server, are one owner's: it draws
# the same cloud into every window. A copy whose window no owner can draw into (the settings
# dialog holds the lock, the owner is on another X server) draws it on its own and writes
# nothing; no copy ends because another one runs (a host restarts a copy that ends).
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
PROGRAM=$1
[ -x "$PROGRAM" ] || { echo "usage: $0 PATH_TO_OrvelBS" >&2; exit 2; }
e2e_init

e2e_xvfb_server MAIN 800x600x24 800x600x24
e2e_xvfb_server OTHER 800x600x24
export DISPLAY=":$MAIN"
E2E_FBDIR=$MAIN_FB # what e2e_screenshot reads

# A still cloud but for body 0, which moves 1 m per frame.
DATA="$E2E_DIR/wolke.dat"
python3 - "$DATA" <<'PY'
import random, struct, sys
random.seed(11)
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<6d", 0, 0, 0, 1000, 0, 0))
    for i in range(300):
        f.write(struct.pack("<6d", *[random.uniform(-0.7e11, 0.7e11) for _ in range(3)], 0, 0, 0))
PY
e2e_write_settings "Datei=$DATA" "Zeit=0.001" "Masse=0" "rotieren=False" "Linien=False" \
    "Theta=0" "Phi=0"

window() { # DISPLAY X Y: a 320x240 stand-in host window there
    DISPLAY=$1 e2e_host_window "$2" "$3" 320 240
}
# drawn FB SCREEN X Y [FB2 SCREEN2 X2 Y2]: the 320x240 window at X,Y of that frame buffer shows
# a cloud (the labels' corner aside) and, with a second one given, the same picture as it.
drawn() {
    python3 - "$@" <<'PY'
import subprocess, sys
a = sys.argv[1:]
def pixels(fb, screen, x0, y0):
    d = subprocess.run(["convert", f"xwd:{fb}/Xvfb_screen{screen}", "-alpha", "off", "-depth",
                        "8", "rgb:-"], check=True, capture_output=True).stdout
    x0, y0 = int(x0), int(y0)
    return [d[3 * ((y0 + y) * 800 + x0 + x):3 * ((y0 + y) * 800 + x0 + x) + 3]
            for y in range(240) for x in range(320) if not (x < 260 and y < 120)]
first = pixels(*a[0:4])
lit = sum(p != b"\0\0\0" for p in first)
diff = sum(p != q for p, q in zip(first, pixels(*a[4:8]))) if len(a) == 8 else 0
print("lit", lit, "different", diff)
sys.exit(0 if lit > 50 and diff == 0 else 1)
PY
}
# until_drawn ARGS...: drawn within 30 seconds.
drawn_logged() { drawn "$@" >"$E2E_DIR/drawn.log" 2>&1; }
until_drawn() {
    e2e_wait_until 30 drawn_logged "$@" ||
        e2e_fail "not drawn as expected: $(tail -n 1 "$E2E_DIR/drawn.log")"
}
last_err() { echo "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"; }
stop() { # PID WHAT
    kill -TERM "$1"
    e2e_wait_exit "$1" 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$2: exit status $E2E_STATUS"
}

A=$(window ":$MAIN.0" 0 0) && B=$(window ":$MAIN.0" 400 300) || e2e_fail "no host windows"

# One display, two names: the daemon's copy owns the run, the preview hands it its window;
# then the other way round.
# The owner has drawn into its (black) window before the later copy starts.
for order in daemon-first preview-first; do
    e2e_clear_window "$A"
    e2e_clear_window "$B"
    if [ $order = daemon-first ]; then
        DISPLAY=":$MAIN.0" XSCREENSAVER_WINDOW=$A e2e_start "$PROGRAM" -root
        OWNER=$E2E_PID
        until_drawn "$MAIN_FB" 0 0 0
        DISPLAY=":$MAIN" e2e_start env -u XSCREENSAVER_WINDOW "$PROGRAM" -window-id "$B"
    else
        DISPLAY=":$MAIN" e2e_start env -u XSCREENSAVER_WINDOW "$PROGRAM" -window-id "$A"
        OWNER=$E2E_PID
        until_drawn "$MAIN_FB" 0 0 0
        DISPLAY="unix:$MAIN.0" XSCREENSAVER_WINDOW=$B e2e_start "$PROGRAM" -root
    fi
    LATER=$E2E_PID
    LATER_ERR=$(last_err)
    until_drawn "$MAIN_FB" 0 0 0 "$MAIN_FB" 0 400 300
    kill -0 "$LATER" 2>/dev/null || e2e_fail "$order: the later copy ended: $(cat "$LATER_ERR")"
    [ ! -s "$LATER_ERR" ] || e2e_fail "$order: the later copy: $(cat "$LATER_ERR")"
    stop "$LATER" "$order: later copy"
    stop "$OWNER" "$order: owner"
done

# Two X screens: the copy for screen 1 hands its window to the owner on screen 0.
C=$(window ":$MAIN.1" 400 300) || e2e_fail "no host window on screen 1"
e2e_clear_window "$A"
DISPLAY=":$MAIN.0" XSCREENSAVER_WINDOW=$A e2e_start "$PROGRAM" -root
OWNER=$E2E_PID
until_drawn "$MAIN_FB" 0 0 0
DISPLAY=":$MAIN.1" XSCREENSAVER_WINDOW=$C e2e_start "$PROGRAM" -root
LATER=$E2E_PID
LATER_ERR=$(last_err)
until_drawn "$MAIN_FB" 0 0 0 "$MAIN_FB" 1 400 300
kill -0 "$LATER" 2>/dev/null || e2e_fail "two screens: the second copy ended: $(cat "$LATER_ERR")"
[ ! -s "$LATER_ERR" ] || e2e_fail "two screens: the second copy: $(cat "$LATER_ERR")"

# Another X server: the owner cannot reach that window; the copy draws it on its own.
D=$(window ":$OTHER" 400 300) || e2e_fail "no host window on the other server"
sum=$(md5sum <"$DATA")
DISPLAY=":$OTHER" XSCREENSAVER_WINDOW=$D e2e_start "$PROGRAM" -root
ELSEWHERE=$E2E_PID
until_drawn "$OTHER_FB" 0 400 300
e2e_still_running "$ELSEWHERE" 1 || e2e_fail "other server: the copy ended: $(cat "$(last_err)")"
grep -q "ohne die Wolke zu speichern" "$(last_err)" || e2e_fail "other server: no word why"
stop "$ELSEWHERE" "other server"
[ "$(md5sum <"$DATA")" = "$sum" ] || e2e_fail "the copy on the other server wrote the object file"
stop "$LATER" "two screens: second copy"
stop "$OWNER" "two screens: owner"

# The settings dialog holds the lock while the daemon starts the saver: the window is drawn
# (no black screen), the copy keeps running past the 5 s it used to wait, and nothing is written.
e2e_start "$PROGRAM" /c
DIALOG=$E2E_PID
e2e_wait_pid_window "$DIALOG" Einstellungen >/dev/null || e2e_fail "no settings dialog"
sum=$(md5sum <"$DATA")
inode=$(stat -c %i "$DATA")
E=$(window ":$MAIN.0" 400 300) || e2e_fail "no host window"
DISPLAY=":$MAIN.0" XSCREENSAVER_WINDOW=$E e2e_start "$PROGRAM" -root
HOSTED=$E2E_PID
until_drawn "$MAIN_FB" 0 400 300
e2e_still_running "$HOSTED" 6 || e2e_fail "beside the dialog: the copy ended: $(cat "$(last_err)")"
grep -q "Dialog" "$(last_err)" || e2e_fail "beside the dialog: no word why: $(cat "$(last_err)")"
stop "$HOSTED" "beside the dialog"
[ "$(md5sum <"$DATA")" = "$sum" ] && [ "$(stat -c %i "$DATA")" = "$inode" ] ||
    e2e_fail "the copy beside the dialog wrote the object file"
kill -0 "$DIALOG" 2>/dev/null || e2e_fail "the dialog ended"
echo "e2e_hack_hosts: ok"
