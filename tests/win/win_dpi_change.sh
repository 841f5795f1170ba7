# OrvelBS.scr's dialogs when their monitor's resolution changes (WM_DPICHANGED, as a move to a
# monitor of another resolution sends it): "Einstellungen" is laid out anew at the new
# resolution, its client area the designed 4890 x 4410 twips there, and goes on working.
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
echo "win_dpi_change: ok"
