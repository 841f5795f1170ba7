#!/usr/bin/env bash
# Takes the README's pictures of the real program under Xvfb into docs/: the saver with points,
# the saver with velocity lines and a turning view, the settings dialog, the position viewer and
# the unlock dialog over the saver. Run it again whenever one of these windows changes.
# Usage: scripts/screenshots.sh [PATH_TO_OrvelBS]  (default: builds build/src/OrvelBS)
set -uo pipefail
cd "$(dirname "$0")/.."
REPO=$PWD
if [ $# -ge 1 ]; then
    PROGRAM=$(realpath "$1")
else
    TARGETS=OrvelBS ./scripts/build.sh build || exit 1
    PROGRAM="$REPO/build/src/OrvelBS"
fi
OUT="$REPO/docs"
mkdir -p "$OUT"
source "$REPO/tests/e2e/lib.sh"
e2e_init
SIZE=800x500

# A PNG of few colours: the pictures are mostly black with a few hues, so a palette keeps them
# small without a visible change.
save_png() { # SOURCE NAME [convert options...]
    local src=$1 name=$2
    shift 2
    convert "$src" "$@" -strip -colors 128 -define png:compression-level=9 "PNG8:$OUT/$name"
    echo "docs/$name: $(stat -c %s "$OUT/$name") bytes"
}

# still_shot PID FILE: the screen between two frames. The saver is stopped, and the picture is
# taken once two reads of the screen agree: the server has drawn all that it had been sent, so
# no digit or line is caught half drawn. Then the saver goes on.
still_shot() {
    local pid=$1 file=$2 i
    kill -STOP "$pid"
    e2e_screenshot "$file.before.png"
    for ((i = 0; i < 100; i++)); do
        sleep 0.05
        e2e_screenshot "$file"
        cmp -s <(convert "$file.before.png" rgb:-) <(convert "$file" rgb:-) && break
        mv "$file" "$file.before.png"
    done
    kill -CONT "$pid"
    [ "$i" -lt 100 ] || e2e_fail "the screen did not come to rest for $file"
}

# A saver run with these settings, pictured after SECONDS, then ended like a key press.
saver_picture() { # NAME SECONDS SETTINGS...
    local name=$1 seconds=$2
    shift 2
    e2e_write_settings "Datei=$E2E_DIR/$name.dat" "$@"
    e2e_start "$PROGRAM" /s
    local pid=$E2E_PID
    e2e_wait_window OrvelBS 20 >/dev/null || e2e_fail "no saver window"
    sleep "$seconds"
    still_shot "$pid" "$E2E_DIR/$name.png"
    kill -TERM "$pid"
    e2e_wait_exit "$pid" 30
    save_png "$E2E_DIR/$name.png" "$name.png"
}

e2e_start_xvfb "${SIZE}x24"
# Heavy bodies on a small sphere, so that they move at a good fraction of light speed and show
# their Doppler colours within a few seconds.
CLOUD=(Masse=4E+35 Radius=1E+13 Lambda=0.5 Zeit=200)
saver_picture saver-points 3 Anzahl=3000 "${CLOUD[@]}" rotieren=False Linien=False Theta=0.3490658503988659 Phi=0.17453292519943295
saver_picture saver-lines 1.6 Anzahl=800 "${CLOUD[@]}" rotieren=True Linien=True

# The unlock question over a running saver: the password set with /a, then a key press.
e2e_write_settings "Datei=$E2E_DIR/unlock.dat" Anzahl=800 "${CLOUD[@]}" rotieren=True Linien=True
e2e_start "$PROGRAM" /a
e2e_wait_window Passwort-Eingabe >/dev/null || e2e_fail "no set-password dialog"
xdotool type --delay 20 "Geheim" && xdotool key Tab && xdotool type --delay 20 "Geheim"
xdotool key Return
e2e_wait_exit "$E2E_PID" 20
e2e_start "$PROGRAM" /s
pid=$E2E_PID
e2e_wait_window OrvelBS 20 >/dev/null || e2e_fail "no saver window"
sleep 1.5
xdotool key a
e2e_wait_window Passwort-Abfrage 10 >/dev/null || e2e_fail "no unlock dialog"
sleep 0.5
xdotool key Tab # OK has the focus first
xdotool type --delay 40 "Geh"
sleep 0.5
still_shot "$pid" "$E2E_DIR/unlock.png"
save_png "$E2E_DIR/unlock.png" unlock.png
kill -TERM "$pid"
e2e_wait_exit "$pid" 30

# The dialogs as a desktop shows them, with a window manager's frames, on a screen tall enough
# for the settings dialog. The viewer shows the cloud of the unlock run above, at 20° and 10°.
kill "$E2E_XVFB_PID"
wait "$E2E_XVFB_PID" 2>/dev/null
ORVEL_E2E_WM=openbox e2e_start_xvfb 800x640x24
xdotool mousemove 799 639 # the pointer out of the dialog's picture
e2e_write_settings "Datei=$E2E_DIR/unlock.dat" Anzahl=800 "${CLOUD[@]}" rotieren=False \
    Linien=True Theta=0.3490658503988659 Phi=0.17453292519943295
e2e_start "$PROGRAM" /c
dialog=$(e2e_wait_window Einstellungen) || e2e_fail "no settings dialog"
sleep 1
e2e_screenshot "$E2E_DIR/settings.png"
# The dialog with the window manager's frame around it.
X=$(xwininfo -id "$dialog" | sed -n 's/.*Absolute upper-left X: *//p')
Y=$(xwininfo -id "$dialog" | sed -n 's/.*Absolute upper-left Y: *//p')
WIDTH=$(xwininfo -id "$dialog" | sed -n 's/^ *Width: *//p')
HEIGHT=$(xwininfo -id "$dialog" | sed -n 's/^ *Height: *//p')
read -r left right top bottom < <(xprop -id "$dialog" _NET_FRAME_EXTENTS | tr -dc '0-9 ,' | tr ',' ' ')
save_png "$E2E_DIR/settings.png" settings.png \
    -crop "$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))" +repage
xdotool windowfocus --sync "$dialog" || e2e_fail "cannot focus the dialog"
sleep 0.3
# "Positionen anzeigen" is the 11th stop of the tab order.
xdotool key --delay 30 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
e2e_wait_window Objektpositionen >/dev/null || e2e_fail "the viewer did not open"
sleep 1.5
e2e_screenshot "$E2E_DIR/viewer.png"
save_png "$E2E_DIR/viewer.png" viewer.png
echo "total: $(du -cb "$OUT"/*.png | tail -n 1 | cut -f 1) bytes in docs/"
