# OrvelBS.scr /p HWND under Wine: the preview makes a child window of the host's window at its
# size, runs beside a /s of the host's own (it takes no lock), never writes the object file,
# and ends when the host's window goes away; /p with a number that names no window ends at
# once without a window.
# (Wine 8 does not show what one process draws into another process's window, so the frames
# themselves are not seen here; the saver's own windows show the same drawing.)
# Usage: bash win_preview.sh PATH_TO_OrvelBS.scr PATH_TO_win_helper.exe
source "${ORVEL_WIN_LIB:-$(dirname "$0")/winlib.sh}"
win_init "$1" "$2"
e2e_start_xvfb 1024x768x24
obj="$WIN_DIR/OrvelBS.dat"

# /p with no such window, in both of the host's forms: at once, no window of the program.
for args in "/p 1234" "/P:1234" "-p 0"; do
    # shellcheck disable=SC2086
    win_start $args
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "'$args': exit status $E2E_STATUS"
    [ "$(win_helper count OrvelBS.Vorschau)" = 0 ] || e2e_fail "'$args' left a window"
done
[ ! -e "$obj" ] || e2e_fail "/p 1234 wrote an object file"

# The host's page: a window of 152 x 112, as the display settings' monitor picture has.
stop="$E2E_DIR/host.stop"
: >"$E2E_DIR/host.out"
wine "$WIN_HELPER" window 152 112 "$(win_path "$stop")" >"$E2E_DIR/host.out" 2>/dev/null &
E2E_PIDS+=($!)
host_pid=$!
for ((i = 0; i < 200; i++)); do
    host=$(tr -dc '0-9' <"$E2E_DIR/host.out")
    [ -n "$host" ] && break
    sleep 0.1
done
[ -n "$host" ] || e2e_fail "the test's host window did not come up"

win_start /p "$host"
preview=$E2E_PID
for ((i = 0; i < 120; i++)); do
    child=$(win_helper children "$host")
    [ -n "$child" ] && break
    sleep 0.25
done
[ "$child" = "OrvelBS.Vorschau 152 112" ] || e2e_fail "no preview child of the host's size: '$child'"

# The host's own "Vorschau" starts /s while the preview runs: it runs, and alone saves.
win_start /s
saver=$E2E_PID
win_wait_saver >/dev/null || e2e_fail "/s beside the preview draws no frame"
xdotool key a
e2e_wait_exit "$saver" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "/s beside the preview: exit status $E2E_STATUS"
win_check_records "$obj" 100 || e2e_fail "/s beside the preview did not save"
cp "$obj" "$E2E_DIR/saved.dat"
kill -0 "$preview" 2>/dev/null || e2e_fail "the preview ended with the saver"

# The host's window goes: the preview ends with it and leaves the file as /s saved it.
touch "$stop"
e2e_wait_exit "$host_pid" 30
e2e_wait_exit "$preview" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "the preview: exit status $E2E_STATUS"
cmp -s "$obj" "$E2E_DIR/saved.dat" || e2e_fail "the preview wrote the object file"
echo "win_preview: ok"
