# OrvelBS.scr /s under Wine: it draws the cloud with its labels, a second start ends at once, a
# key, a real mouse movement, a click, WM_CLOSE, the end of the session and a suspend each end
# it and save the cloud; Shift alone does not. Installed in System32 it keeps the object file
# in the user's local application data.
# Usage: bash win_saver.sh PATH_TO_OrvelBS.scr PATH_TO_win_helper.exe
source "${ORVEL_WIN_LIB:-$(dirname "$0")/winlib.sh}"
win_init "$1" "$2"
e2e_start_xvfb 1024x768x24

obj="$WIN_DIR/OrvelBS.dat"
python3 -c '
import math
for i in range(50):
    t, p = 2.39996 * i, math.acos(1 - 2 * (i + 0.5) / 50)
    print(1e11 * math.sin(p) * math.cos(t), 1e11 * math.sin(p) * math.sin(t), 1e11 * math.cos(p), 0, 0, 0)
' | e2e_write_objects "$obj"
cp "$obj" "$E2E_DIR/start.dat"

# run_until STOP...: starts /s, waits for a drawn frame, runs the stop command, waits for the end.
run_until() {
    win_start /s
    local saver=$E2E_PID
    win_wait_saver >/dev/null || e2e_fail "no saver frame before '$*'"
    cp "$obj" "$E2E_DIR/before.dat"
    "$@"
    e2e_wait_exit "$saver" 30
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS after '$*'"
    win_check_records "$obj" 50 || e2e_fail "after '$*'"
    ! cmp -s "$obj" "$E2E_DIR/before.dat" || e2e_fail "'$*' ended the run without saving it"
}

# The dialogs' modes open their dialogs (a number that names no window: at the designed
# place), and Escape ends them.
for case in "/c Einstellungen" "/c:1234 Einstellungen" "-A:1234 Passwort-Eingabe"; do
    args=${case%% *}
    win_start "$args"
    id=$(e2e_wait_window "${case#* }" 30) || e2e_fail "'$args': no dialog ${case#* }"
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id"
    xdotool key Escape
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "'$args': exit status $E2E_STATUS"
done

# The cloud, the labels top left, the pointer hidden; a second start of any mode ends at once.
win_start /s
first=$E2E_PID
win_wait_saver >/dev/null || e2e_fail "the saver draws no frame"
cloud_and_labels() {
    e2e_screenshot "$E2E_DIR/saver.png"
    lit=$(win_lit_pixels "$E2E_DIR/saver.png" 0 120 1024 648)
    labels=$(win_lit_pixels "$E2E_DIR/saver.png" 0 0 180 82)
    [ "$lit" -ge 20 ] && [ "$labels" -ge 100 ]
}
e2e_wait_until 30 cloud_and_labels ||
    e2e_fail "no cloud of 50 and labels in the top-left corner ($lit and $labels lit pixels)"
# The counter's digits are 24-point digits, not a small size spread out (a bitmap face scaled
# to 24 points draws its small glyphs at wide steps): they stand at least 18 pixels tall.
tall=$(python3 - "$E2E_DIR/saver.png" <<'PY'
import subprocess, sys
data = subprocess.run(["convert", sys.argv[1], "-crop", "121x41+0+0", "+repage", "-alpha", "off",
                       "-depth", "8", "rgb:-"], capture_output=True).stdout
rows = [r for r in range(41) if any(data[(r * 121 + x) * 3] > 128 for x in range(121))]
print(rows[-1] - rows[0] + 1 if rows else 0)
PY
)
[ "$tall" -ge 18 ] || e2e_fail "the counter's digits stand $tall pixels tall, not 24 points"
edge=$(win_lit_pixels "$E2E_DIR/saver.png" 0 0 4 82)
[ "$edge" -eq 0 ] || e2e_fail "the labels' text touches the screen's left edge ($edge lit pixels)"
read -r w h <<<"$(e2e_window_size "$(xdotool search --onlyvisible --name '^OrvelBS$' | head -n 1)")"
[ "$w $h" = "1024 768" ] || e2e_fail "the saver covers $w x $h, not the screen"
for args in /s /c "/p 1234" /a; do
    # shellcheck disable=SC2086
    win_start $args
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "second start '$args': exit status $E2E_STATUS"
done
kill -0 "$first" 2>/dev/null || e2e_fail "the first saver ended with the second start"
[ "$(win_helper count OrvelBS.frmBildschirm)" = 1 ] || e2e_fail "a second saver window"

# Shift alone and an arrow key ask nothing; a key that produces a character ends the run.
xdotool key shift Left
e2e_still_running "$first" 1.5 || e2e_fail "Shift or an arrow ended the run"
xdotool key a
e2e_wait_exit "$first" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS after a key"
win_check_records "$obj" 50 || e2e_fail "after the key"
! cmp -s "$obj" "$E2E_DIR/start.dat" || e2e_fail "the key ended the run without saving it"

mouse_moves() {
    xdotool mousemove 200 200
    sleep 0.3
    xdotool mousemove 420 330
}
run_until mouse_moves
run_until xdotool click 1
run_until win_helper close OrvelBS.frmBildschirm
end_session() {
    local answer
    answer=$(win_helper endsession OrvelBS.frmBildschirm)
    [ "$answer" = "WM_QUERYENDSESSION: 1" ] || e2e_fail "the saver held the session: $answer"
}
run_until end_session
run_until win_helper suspend OrvelBS.frmBildschirm

# Installed in System32: nothing is written beside it, the cloud goes to the user's data.
system32="$WINEPREFIX/drive_c/windows/system32"
local_data="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/OrvelBS"
cp "$WIN_DIR/OrvelBS.scr" "$system32/OrvelBS.scr"
WIN_PROGRAM="$system32/OrvelBS.scr" win_start /s
installed=$E2E_PID
win_wait_saver >/dev/null || e2e_fail "the installed saver draws no frame"
xdotool key Return
e2e_wait_exit "$installed" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "installed: exit status $E2E_STATUS"
[ ! -e "$system32/OrvelBS.dat" ] || e2e_fail "the installed saver wrote into System32"
win_check_records "$local_data/OrvelBS.dat" 100 || e2e_fail "installed: no cloud of 100 in $local_data"
echo "win_saver: ok"
