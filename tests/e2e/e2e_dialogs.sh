#!/usr/bin/env bash
# The program's dialogs and message boxes as a user sees them on the screen (the server's frame
# buffer, not a window's own image): short message boxes are drawn, not left black; the
# dialogs ask the window manager for a close box only, and one that is minimised anyway comes
# back at once.
# Usage: e2e_dialogs.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
e2e_start_xvfb 1280x800x24

# shown_as_drawn ID NAME: the window's area on the screen is what the window itself holds,
# and that is a drawn box (mostly the light dialog colour, with dark text), not a black one;
# looked at until it is so, 30 s at most.
shown_as_drawn() {
    e2e_wait_until 30 drawn_as_shown "$@" >/dev/null 2>&1 || drawn_as_shown "$@" || e2e_fail "$(cat "$E2E_DIR/$2.why")"
}
drawn_as_shown() {
    local id=$1 name=$2 x y w h diff
    read -r x y w h < <(e2e_window_area "$id")
    e2e_screenshot "$E2E_DIR/$name-screen.png"
    convert "$E2E_DIR/$name-screen.png" -crop "${w}x${h}+${x}+${y}" +repage -alpha off \
        "$E2E_DIR/$name-onscreen.png"
    xwd -id "$id" -silent | convert xwd:- -alpha off "$E2E_DIR/$name-own.png"
    diff=$(compare -metric AE "$E2E_DIR/$name-onscreen.png" "$E2E_DIR/$name-own.png" null: 2>&1)
    [ "$diff" = 0 ] || { echo "$name: the screen differs from the box's own image in $diff pixels" >"$E2E_DIR/$name.why"; return 1; }
    convert "$E2E_DIR/$name-onscreen.png" -colorspace gray -depth 8 gray:- | python3 -c '
import sys
d = sys.stdin.buffer.read()
light = sum(1 for v in d if v > 200)
dark = sum(1 for v in d if v < 80)
sys.exit(0 if light > len(d) // 2 and dark > 50 else 1)' ||
        { echo "$name: the box is not drawn on the screen (see $name-screen.png)" >"$E2E_DIR/$name.why"; return 1; }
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

# close_box_only ID NAME: the window's Motif hints offer moving and closing, not minimising
# or maximising.
close_box_only() {
    local hints functions
    hints=$(xprop -id "$1" _MOTIF_WM_HINTS) || e2e_fail "$2: no window-manager hints"
    functions=$(echo "$hints" | sed -n 's/.*= *[^,]*, *\([^,]*\),.*/\1/p')
    [ -n "$functions" ] || e2e_fail "$2: no functions in $hints"
    (((functions & 0x18) == 0 && (functions & 0x20) != 0)) ||
        e2e_fail "$2: the frame offers more than closing: $hints"
}

# comes_back ID NAME: under a window manager, minimising the dialog does not make it vanish.
comes_back() {
    local i
    [ -n "${ORVEL_E2E_WM:-}" ] || return 0
    xdotool windowminimize "$1" || e2e_fail "$2: cannot ask for minimising"
    sleep 0.5
    for ((i = 0; i < 30; i++)); do
        xwininfo -id "$1" | grep -q 'IsViewable' && return 0
        sleep 0.1
    done
    e2e_fail "$2: minimised and gone"
}

# --- Settings dialog: "Positionen anzeigen" without an object file, then a bad angle.
e2e_write_settings "Datei=$E2E_DIR/keine.dat"
e2e_start "$prog" /c
dlg=$(e2e_wait_window Einstellungen) || e2e_fail "no settings dialog"
sleep 0.5
close_box_only "$dlg" Einstellungen
comes_back "$dlg" Einstellungen
xdotool mousemove --window "$dlg" 172 276 click 1 # Positionen anzeigen
box=$(wait_box) || e2e_fail "no message box for the missing object file"
xdotool mousemove 1270 790 # the pointer away from the box
shown_as_drawn "$box" no-objects
close_box_only "$box" "the message box"
xdotool key Return
sleep 0.5

xdotool mousemove --window "$dlg" 80 212 click 1 # into the Theta box
xdotool key ctrl+a
xdotool type --delay 20 "abc"
xdotool key Return
box=$(wait_box) || e2e_fail "no message box for a bad Theta"
xdotool mousemove 1270 790
shown_as_drawn "$box" bad-theta
xdotool key Return
# Without a window manager the keys go where the pointer is once the box has gone.
xdotool mousemove --window "$dlg" 5 5
sleep 0.3
xdotool key Escape
e2e_wait_exit "$E2E_PID" 20
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "settings: exit status $E2E_STATUS"

# --- Set-password dialog.
e2e_start "$prog" /a
dlg=$(e2e_wait_window Passwort-Eingabe) || e2e_fail "no set-password dialog"
sleep 0.5
close_box_only "$dlg" Passwort-Eingabe
comes_back "$dlg" Passwort-Eingabe
xdotool key Escape
e2e_wait_exit "$E2E_PID" 20
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "set password: exit status $E2E_STATUS"

echo "PASS"
