#!/usr/bin/env bash
# Takes the README's pictures of OrvelBS.scr under Wine on Xvfb into docs/: the saver with
# points, and the unlock question over the saver, with a German user's locale.
# Usage: scripts/screenshots-windows.sh PATH_TO_OrvelBS.scr PATH_TO_win_helper.exe WINE_RUN
#   (from the Windows build: build-windows/src/windows/OrvelBS.scr,
#    build-windows/tests/win/win_helper.exe, build-windows/wine-run.sh, which makes the run's
#    Wine prefix)
set -uo pipefail
cd "$(dirname "$0")/.."
REPO=$PWD
OUT="$REPO/docs"
export ORVEL_E2E_LIB="$REPO/tests/e2e/lib.sh" ORVEL_WINE_RUN=$(realpath "${3:?wine-run.sh}")
source "$REPO/tests/win/winlib.sh"
win_init "$(realpath "${1:?OrvelBS.scr}")" "$(realpath "${2:?win_helper.exe}")"
export LC_ALL=de_DE.UTF-8
e2e_start_xvfb 800x500x24

save_png() { # SOURCE NAME
    convert "$1" -strip -colors 128 -define png:compression-level=9 "PNG8:$OUT/$2"
    echo "docs/$2: $(stat -c %s "$OUT/$2") bytes"
}

# The same heavy cloud as the Linux pictures, so that the Doppler colours show at once.
CLOUD=("Masse=4E+35" "Radius=1E+13" "Lambda=0,5" "Zeit=200")
win_set_settings "Datei=$(win_path "$E2E_DIR/points.dat")" "Anzahl=3000" "${CLOUD[@]}" \
    "rotieren=False" "Linien=False" "Theta=0,349065850398866" "Phi=0,174532925199433"
win_start /s
pid=$E2E_PID
win_wait_saver >/dev/null || e2e_fail "no saver frame"
sleep 3
e2e_screenshot "$E2E_DIR/points.png"
save_png "$E2E_DIR/points.png" windows-saver.png
xdotool key a
e2e_wait_exit "$pid" 30

old=$(python3 -c 'print(bytes((c * 171 + 59) % 256 for c in b"Sonne-42").decode("cp1252"))')
win_set_settings "Anzahl=800" "rotieren=True" "Linien=True" "Passwort=$old"
win_start /s
pid=$E2E_PID
win_wait_saver >/dev/null || e2e_fail "no saver frame"
sleep 1.5
xdotool key a
e2e_wait_window Passwort-Abfrage 20 >/dev/null || e2e_fail "no unlock question"
xdotool type --delay 40 "Son"
sleep 0.5
e2e_screenshot "$E2E_DIR/unlock.png"
save_png "$E2E_DIR/unlock.png" windows-unlock.png
xdotool type --delay 40 "ne-42"
xdotool key Return
e2e_wait_exit "$pid" 30

# The settings dialog as it opens (at its designed place, which needs a taller screen; on a
# desktop, with a window manager that maximises the viewer), and the
# viewer over it (the cloud of the first picture).
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
ORVEL_E2E_WM=openbox e2e_fresh_display 1024x768x24
win_set_settings "Passwort=" "rotieren=False" "Linien=False"
win_start /c
pid=$E2E_PID
dialog=$(e2e_wait_window Einstellungen 30) || e2e_fail "no settings dialog"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
sleep 1
read -r x y w h < <(e2e_window_area "$dialog")
e2e_screenshot "$E2E_DIR/settings-screen.png"
convert "$E2E_DIR/settings-screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$E2E_DIR/settings.png"
save_png "$E2E_DIR/settings.png" windows-settings.png
xdotool mousemove $((x + (1800 + 787) / 15)) $((y + (3960 + 187) / 15)) click 1
viewer=$(e2e_wait_window Objektpositionen 30) || e2e_fail "no viewer"
sleep 2
e2e_screenshot "$E2E_DIR/viewer.png"
save_png "$E2E_DIR/viewer.png" windows-viewer.png
xdotool windowactivate --sync "$viewer" >/dev/null 2>&1 || true
xdotool key alt+F4
e2e_wait_until 20 eval '! xdotool search --onlyvisible --name "^Objektpositionen\$" >/dev/null' ||
    e2e_fail "the viewer stays"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
xdotool key Escape
e2e_wait_exit "$pid" 30
