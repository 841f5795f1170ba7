#!/usr/bin/env bash
# The program's dialogs and message boxes as a user sees them on the screen (the server's frame
# buffer, not a window's own image): short message boxes are drawn, not left black.
# Usage: e2e_dialogs.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
e2e_start_xvfb 1280x800x24

# abs_geometry ID: prints "X Y WIDTH HEIGHT" of the window's own area on the screen.
abs_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}

# shown_as_drawn ID NAME: the window's area on the screen is what the window itself holds,
# and that is a drawn box (mostly the light dialog colour, with dark text), not a black one.
shown_as_drawn() {
    local id=$1 name=$2 x y w h diff
    read -r x y w h < <(abs_geometry "$id")
    e2e_screenshot "$E2E_DIR/$name-screen.png"
    convert "$E2E_DIR/$name-screen.png" -crop "${w}x${h}+${x}+${y}" +repage -alpha off \
        "$E2E_DIR/$name-onscreen.png"
    xwd -id "$id" -silent | convert xwd:- -alpha off "$E2E_DIR/$name-own.png"
    diff=$(compare -metric AE "$E2E_DIR/$name-onscreen.png" "$E2E_DIR/$name-own.png" null: 2>&1)
    [ "$diff" = 0 ] || e2e_fail "$name: the screen differs from the box's own image in $diff pixels"
    convert "$E2E_DIR/$name-onscreen.png" -colorspace gray -depth 8 gray:- | python3 -c '
import sys
d = sys.stdin.buffer.read()
light = sum(1 for v in d if v > 200)
dark = sum(1 for v in d if v < 80)
sys.exit(0 if light > len(d) // 2 and dark > 50 else 1)' ||
        e2e_fail "$name: the box is not drawn on the screen (see $name-screen.png)"
}

# wait_box: prints the id of the message box ("OrvelBS", smaller than the screen).
wait_box() {
    local id w h i
    for ((i = 0; i < 100; i++)); do
        id=$(e2e_wait_window OrvelBS 10) || return 1
        read -r w h < <(e2e_window_size "$id")
        [ "$w" -lt 1280 ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# --- Settings dialog: "Positionen anzeigen" without an object file, then a bad angle.
e2e_write_settings "Datei=$E2E_DIR/keine.dat"
e2e_start "$prog" /c
dlg=$(e2e_wait_window Einstellungen) || e2e_fail "no settings dialog"
sleep 0.5
xdotool mousemove --window "$dlg" 172 276 click 1 # Positionen anzeigen
box=$(wait_box) || e2e_fail "no message box for the missing object file"
sleep 1
shown_as_drawn "$box" no-objects
xdotool key Return
sleep 0.5

xdotool mousemove --window "$dlg" 80 212 click 1 # into the Theta box
xdotool key ctrl+a
xdotool type --delay 20 "abc"
xdotool key Return
box=$(wait_box) || e2e_fail "no message box for a bad Theta"
sleep 1
shown_as_drawn "$box" bad-theta
xdotool key Return
sleep 0.3
xdotool key Escape
e2e_wait_exit "$E2E_PID" 20
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "settings: exit status $E2E_STATUS"

echo "PASS"
