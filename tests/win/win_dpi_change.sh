# OrvelBS.scr's dialogs when their monitor's resolution changes (WM_DPICHANGED, as a move to a
# monitor of another resolution sends it): "Einstellungen" is laid out anew at the new
# resolution, its client area the designed 4890 x 4410 twips there, and goes on working; so
# are "Passwort-Eingabe" and "Passwort-Abfrage". The maximised viewer stays maximised and draws
# its angle labels in fonts of the new resolution.
# (Wine 8 changes no resolution during a run by itself; the helper sends what Windows would.)
# Usage: bash win_dpi_change.sh PATH_TO_OrvelBS.scr PATH_TO_win_helper.exe
source "${ORVEL_WIN_LIB:-$(dirname "$0")/winlib.sh}"
win_init "$1" "$2"
e2e_start_xvfb 1280x1024x24

win_start /c
dialog=$(e2e_wait_window Einstellungen 30) || e2e_fail "no settings dialog"
read -r _ _ w h < <(e2e_window_area "$dialog")
[ "$w $h" = "326 294" ] || e2e_fail "at 96 dpi the dialog's client area is $w x $h"
for dpi in 144 120; do
    size=$(win_helper dpichanged '#32770' "$dpi") || e2e_fail "no dialog to tell of $dpi dpi"
    want="$(((4890 * dpi + 720) / 1440)) $(((4410 * dpi + 720) / 1440))"
    [ "$size" = "$want" ] || e2e_fail "at $dpi dpi the dialog's client area is $size, not $want"
done
# Still the dialog it was, where it was: Escape ends it, storing nothing.
read -r x y w h < <(e2e_window_area "$dialog")
[ "$x $y $w $h" = "184 250 408 368" ] || e2e_fail "after the changes the dialog covers $x $y $w $h"
xdotool windowfocus --sync "$dialog"
xdotool key Escape
e2e_wait_exit "$E2E_PID" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS"
! win_setting Anzahl >/dev/null || e2e_fail "closing the dialog stored settings"

# scales_by_half CLASS NAME: at 144 dpi the client area of that window is 1.5 times the one at
# 96 (1 pixel either way for the rounding of each control's twips).
scales_by_half() {
    local w h w2 h2
    read -r w h < <(win_helper dpichanged "$1" 96) || e2e_fail "$2: no window of class $1"
    read -r w2 h2 < <(win_helper dpichanged "$1" 144) || e2e_fail "$2: gone at 144 dpi"
    [ $((w2 - w * 3 / 2)) -ge -1 ] && [ $((w2 - w * 3 / 2)) -le 1 ] &&
        [ $((h2 - h * 3 / 2)) -ge -1 ] && [ $((h2 - h * 3 / 2)) -le 1 ] ||
        e2e_fail "$2: client area $w x $h at 96 dpi, $w2 x $h2 at 144"
    echo "$2: $w x $h at 96 dpi, $w2 x $h2 at 144"
}
# Both take the typed password after the change.
win_start /a
id=$(e2e_wait_window Passwort-Eingabe 30) || e2e_fail "no Passwort-Eingabe"
scales_by_half '#32770' Passwort-Eingabe
xdotool windowfocus --sync "$id"
xdotool type --delay 20 "geheim"
xdotool key Tab
xdotool type --delay 20 "geheim"
xdotool key Return
e2e_wait_exit "$E2E_PID" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "/a ended with status $E2E_STATUS"
win_setting Passwort | grep -q '\$argon2id\$' || e2e_fail "no password stored after the change"

obj="$WIN_DIR/OrvelBS.dat"
printf '%s\n' "0 0 1e11 0 0 0" "0 0 -1e11 0 0 0" | e2e_write_objects "$obj"
win_set_settings "Datei=$(win_path "$obj")" Theta=3 Phi=0 rotieren=False Linien=False
win_start /s
saver=$(e2e_wait_window OrvelBS 30) || e2e_fail "no saver window"
xdotool windowfocus --sync "$saver" 2>/dev/null
xdotool key a
id=$(e2e_wait_window Passwort-Abfrage 30) || e2e_fail "a key shows no Passwort-Abfrage"
scales_by_half '#32770' Passwort-Abfrage
xdotool windowfocus --sync "$id"
xdotool type --delay 20 "geheim"
xdotool key Return
e2e_wait_exit "$E2E_PID" 60
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "the password after the change: /s ended with status $E2E_STATUS"

# --- the viewer, maximised by a window manager as on a desktop
win_set_settings "Datei=$(win_path "$obj")" Theta=3 Phi=0 rotieren=False Linien=False
ORVEL_E2E_WM=openbox e2e_start_window_manager
# label_rows IMAGE X Y W H: the number of rows from the first to the last that hold lit pixels in
# that part of the image, 0 when none does.
label_rows() {
    local top bottom
    read -r _ _ top bottom <<<"$(e2e_pixels extent "$@")"
    [ "$top" -lt 0 ] && echo 0 || echo $((bottom - top + 1))
}
win_start /c
settings=$E2E_PID
dialog=$(e2e_wait_window Einstellungen 30) || e2e_fail "no Einstellungen for the viewer"
read -r x y _ _ < <(e2e_window_area "$dialog")
xdotool mousemove $((x + (1800 + 1575 / 2) / 15)) $((y + (3960 + 375 / 2) / 15)) click 1
viewer=$(e2e_wait_window Objektpositionen 30) || e2e_fail "no viewer"
e2e_wait_until 10 eval '[ "$(e2e_window_area "$viewer" | cut -d" " -f3)" -gt 1200 ]' ||
    e2e_fail "the viewer is not maximised: $(e2e_window_area "$viewer")"
read -r vx vy vw vh < <(e2e_window_area "$viewer")
# lblTheta2: 360 to 1215 twips from the left, 375 high; 24-81 x 25 pixels at 96 dpi.
e2e_wait_until 20 eval 'e2e_screenshot "$E2E_DIR/v96.png" &&
    [ "$(label_rows "$E2E_DIR/v96.png" $((vx + 24)) "$vy" 57 25)" -gt 0 ]' ||
    e2e_fail "the viewer shows no angle at 96 dpi"
rows96=$(label_rows "$E2E_DIR/v96.png" $((vx + 24)) "$vy" 57 25)
size=$(win_helper dpichanged OrvelBS.frmAnzeige 144) || e2e_fail "no viewer to tell of 144 dpi"
[ "$size" = "$vw $vh" ] || e2e_fail "at 144 dpi the viewer's client area is $size, not $vw $vh"
# At 144 dpi the box is 36-121 x 38 pixels, and the text in it about half as tall again: at
# least a quarter taller, more than the larger box alone lets the old font seem.
larger() {
    e2e_screenshot "$E2E_DIR/v144.png" &&
        rows144=$(label_rows "$E2E_DIR/v144.png" $((vx + 36)) "$vy" 85 38) &&
        [ $((rows144 * 4)) -ge $((rows96 * 5)) ]
}
e2e_wait_until 20 larger || e2e_fail "the angle label is $rows96 rows tall at 96 dpi, ${rows144:-?} at 144"
echo "viewer: angle label $rows96 rows tall at 96 dpi, $rows144 at 144"
read -r vx2 vy2 vw2 vh2 < <(e2e_window_area "$viewer")
[ "$vx2 $vy2 $vw2 $vh2" = "$vx $vy $vw $vh" ] ||
    e2e_fail "the viewer covers $vx2 $vy2 $vw2 $vh2 at 144 dpi, $vx $vy $vw $vh before"
xdotool windowactivate --sync "$viewer" >/dev/null 2>&1
xdotool key alt+F4
e2e_wait_until 20 eval '[ -z "$(xdotool search --onlyvisible --name "^Objektpositionen\$" 2>/dev/null)" ]' ||
    e2e_fail "the viewer does not close at 144 dpi"
win_helper close '#32770' >/dev/null
e2e_wait_exit "$settings" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "/c after the viewer: exit status $E2E_STATUS"
e2e_done "win_dpi_change: ok"
