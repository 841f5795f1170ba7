# The Windows labels and captions under Wine, in the fonts this Wine has: the saver's frame
# counter shows whole from seven digits on (its box grows to its text, as lblRadius's does);
# the viewer's angle label stays in its box, so "-131°" does not run onto the θ beside it;
# "Einstellungen" has the captions' font size of the other dialogs where its captions fit.
# Usage: bash win_labels.sh PATH_TO_OrvelBS.scr PATH_TO_win_helper.exe
source "${ORVEL_WIN_LIB:-$(dirname "$0")/winlib.sh}"
win_init "$1" "$2"
labels_exe="$E2E_DIR/win_labels.exe"
cp "$(dirname "$2")/win_labels.exe" "$labels_exe" || e2e_fail "no win_labels.exe beside $2"
# A window manager frames the dialogs and maximises the viewer, as on a desktop.
ORVEL_E2E_WM=${ORVEL_E2E_WM:-openbox} e2e_start_xvfb 1024x768x24

# columns IMAGE X Y W H: "FIRST LAST" of the columns (from X) that hold lit pixels in that part
# of the image, "-1 -1" when none does.
columns() {
    local first last
    read -r first last _ <<<"$(e2e_pixels extent "$@")"
    echo "$first $last"
}
# same IMAGE_A IMAGE_B X Y W H: true when that part of the two images is the same.
same() {
    [ "$(convert "$1" -crop "$5x$6+$3+$4" +repage rgb:- | md5sum)" = \
        "$(convert "$2" -crop "$5x$6+$3+$4" +repage rgb:- | md5sum)" ]
}

# --- the frame counter: its text whole, a dark column left of it and right of it in the window
for counter in 1234567 2147483647; do
    stop="$E2E_DIR/labels.stop"
    rm -f "$stop"
    wine "$labels_exe" "$counter" "1.500E+11" "$(win_path "$stop")" >"$E2E_DIR/labels.out" 2>/dev/null &
    E2E_PIDS+=($!)
    e2e_wait_until 60 grep -q '^ready' "$E2E_DIR/labels.out" || e2e_fail "$counter: no labels drawn"
    text_width=$(awk '/^ready/ {print $2}' "$E2E_DIR/labels.out" | tr -d '\r')
    # The 41 rows of lblNummer at 96 dpi; lit until the drawing is on the screen.
    e2e_wait_until 30 eval 'e2e_screenshot "$E2E_DIR/counter.png" &&
        [ "$(columns "$E2E_DIR/counter.png" 0 0 1024 41)" != "-1 -1" ]' ||
        e2e_fail "$counter: the counter is not on the screen"
    read -r first last <<<"$(columns "$E2E_DIR/counter.png" 0 0 1024 41)"
    [ "$first" -ge 3 ] || e2e_fail "$counter: its text starts at column $first, cut at the window's edge"
    [ "$last" -lt 1020 ] || e2e_fail "$counter: its text reaches column $last"
    [ $((last - first + 1)) -ge $((text_width * 8 / 10)) ] ||
        e2e_fail "$counter: lit from column $first to $last of a text $text_width pixels wide"
    touch "$stop"
    e2e_wait_until 30 eval '[ -z "$(xdotool search --name "^OrvelBS-Labels\$" 2>/dev/null)" ]' ||
        e2e_fail "$counter: the labels' window stays"
    echo "counter $counter: columns $first-$last, text $text_width pixels"
done

# --- the captions: "Einstellungen" in the font size of the other dialogs: its "OK" as tall as
# that of "Passwort-Eingabe" (cmdOK 1215 x 375 twips at 3600, 120 and 3960, 120).
obj="$WIN_DIR/OrvelBS.dat"
printf '%s\n' "0 0 1e11 0 0 0" "0 0 -1e11 0 0 0" | e2e_write_objects "$obj"
win_set_settings "Datei=$(win_path "$obj")" Theta=3 Phi=0 rotieren=False Linien=False
# ok_height WINDOW LEFT_TWIPS: the rows of the dark text inside the button's bevel.
ok_height() {
    local x y
    read -r x y _ _ < <(e2e_window_area "$1")
    e2e_screenshot "$E2E_DIR/dialog.png"
    python3 - "$E2E_DIR/dialog.png" $((x + $2 / 15 + 4)) $((y + 8 + 4)) $((81 - 8)) $((25 - 8)) <<'PY'
import subprocess, sys
img, x0, y0, w, h = sys.argv[1], *map(int, sys.argv[2:6])
W = int(subprocess.run(["identify", "-format", "%w", img], capture_output=True, text=True).stdout)
data = subprocess.run(["convert", img, "-alpha", "off", "-depth", "8", "rgb:-"], capture_output=True).stdout
rows = [y for y in range(h) for x in range(w)
        if max(data[((y0 + y) * W + x0 + x) * 3:((y0 + y) * W + x0 + x) * 3 + 3]) < 100]
print(max(rows) - min(rows) + 1 if rows else 0)
PY
}
win_start /a
id=$(e2e_wait_window Passwort-Eingabe 30) || e2e_fail "no Passwort-Eingabe"
e2e_wait_until 10 eval '[ "$(ok_height "$id" 3960)" -gt 0 ]' || e2e_fail "no OK in Passwort-Eingabe"
others=$(ok_height "$id" 3960)
win_helper close '#32770' >/dev/null
e2e_wait_exit "$E2E_PID" 30
win_start /c
settings=$E2E_PID
dialog=$(e2e_wait_window Einstellungen 30) || e2e_fail "no Einstellungen"
e2e_wait_until 10 eval '[ "$(ok_height "$dialog" 3600)" -gt 0 ]' || e2e_fail "no OK in Einstellungen"
[ "$(ok_height "$dialog" 3600)" = "$others" ] ||
    e2e_fail "the OK of Einstellungen is $(ok_height "$dialog" 3600) pixels tall, of Passwort-Eingabe $others"
echo "captions: OK $others pixels tall in both"

# --- the viewer: Theta 3, a drag of 40 pixels (600 twips) to the right shows "-131°" whole in
# its box, with the θ beside it as it was.
read -r x y _ _ < <(e2e_window_area "$dialog")
xdotool mousemove $((x + (1800 + 1575 / 2) / 15)) $((y + (3960 + 375 / 2) / 15)) click 1
viewer=$(e2e_wait_window Objektpositionen 30) || e2e_fail "no viewer"
e2e_wait_until 10 eval '[ "$(e2e_window_area "$viewer" | cut -d" " -f3)" -gt 900 ]' ||
    e2e_fail "the viewer is not maximised: $(e2e_window_area "$viewer")"
read -r vx vy _ _ < <(e2e_window_area "$viewer")
# The labels' row: 25 pixels (375 twips) high; lblTheta 8-24, lblTheta2 24-81, lblPhi from 96.
e2e_wait_until 20 eval 'e2e_screenshot "$E2E_DIR/before.png" &&
    [ "$(columns "$E2E_DIR/before.png" $((vx + 24)) "$vy" 57 25)" != "-1 -1" ]' ||
    e2e_fail "the viewer shows no angle"
xdotool mousemove $((vx + 300)) $((vy + 300)) mousedown 1
for step in 10 20 30 40; do xdotool mousemove $((vx + 300 + step)) $((vy + 300)); sleep 0.05; done
changed() {
    e2e_screenshot "$E2E_DIR/after.png" && ! same "$E2E_DIR/before.png" "$E2E_DIR/after.png" \
        $((vx + 24)) "$vy" 57 25
}
e2e_wait_until 20 changed || e2e_fail "the drag does not change the angle label"
# The last of the moves drawn: the labels' row the same in two shots a moment apart.
settled() {
    cp "$E2E_DIR/after.png" "$E2E_DIR/earlier.png"
    sleep 0.3
    e2e_screenshot "$E2E_DIR/after.png" &&
        same "$E2E_DIR/earlier.png" "$E2E_DIR/after.png" "$vx" "$vy" 200 25
}
e2e_wait_until 20 settled || e2e_fail "the angle label keeps changing after the drag"
xdotool mouseup 1
same "$E2E_DIR/before.png" "$E2E_DIR/after.png" "$vx" "$vy" 24 25 ||
    e2e_fail "the angle label runs onto the θ: columns $(columns "$E2E_DIR/after.png" "$vx" "$vy" 24 25) of it changed"
read -r first last <<<"$(columns "$E2E_DIR/after.png" $((vx + 24)) "$vy" 72 25)"
[ "$first" -ge 0 ] && [ "$last" -lt 57 ] ||
    e2e_fail "the angle's text lies in columns $first-$last from its box's left edge, not in its 57"
xdotool windowactivate --sync "$viewer" >/dev/null 2>&1
xdotool key alt+F4
e2e_wait_until 20 eval '[ -z "$(xdotool search --onlyvisible --name "^Objektpositionen\$" 2>/dev/null)" ]' ||
    e2e_fail "the viewer does not close"
win_helper close '#32770' >/dev/null
e2e_wait_exit "$settings" 30
e2e_done "win_labels: ok"
