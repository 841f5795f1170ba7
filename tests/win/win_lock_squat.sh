# OrvelBS.scr under Wine while another program of the session holds its instance lock's name
# (a mutex, an event, a semaphore, a mutex that nobody may open): /s says so in a message and
# ends with status 1, instead of ending at once with 0 as a second instance does, which would
# leave the screen unprotected without a word. The name without the user's SID, which older
# versions used, is no longer the lock: the saver runs beside it.
# Usage: bash win_lock_squat.sh PATH_TO_OrvelBS.scr PATH_TO_win_helper.exe
source "${ORVEL_WIN_LIB:-$(dirname "$0")/winlib.sh}"
win_init "$1" "$2"
e2e_start_xvfb 1024x768x24

# squat KIND: the helper takes the name; SQUATTER is its pid, STOP the file that ends it.
squat() {
    STOP="$E2E_DIR/squat-$1.stop"
    : >"$E2E_DIR/squat.out"
    wine "$WIN_HELPER" squat "$1" "$(win_path "$STOP")" >"$E2E_DIR/squat.out" 2>/dev/null &
    SQUATTER=$!
    E2E_PIDS+=("$SQUATTER")
    e2e_wait_until 30 grep -q held "$E2E_DIR/squat.out" || e2e_fail "$1: the helper took no name"
}
unsquat() {
    touch "$STOP"
    e2e_wait_exit "$SQUATTER" 30
}

for kind in mutex event semaphore lockedmutex; do
    squat "$kind"
    win_start /s
    text=$(win_wait_box) || e2e_fail "$kind: no message"
    echo "$text" | grep -q "kein laufender OrvelBS" || e2e_fail "$kind: message '$text'"
    win_close_box
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 1 ] || e2e_fail "$kind: exit status $E2E_STATUS"
    unsquat
    echo "$kind: said, status 1"
done

squat oldname
win_start /s
saver=$E2E_PID
win_wait_saver >/dev/null || e2e_fail "the old name kept the saver from running"
# A real second instance still ends at once, silently.
win_start /s
e2e_wait_exit "$E2E_PID" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "a second instance: status $E2E_STATUS"
xdotool key a
e2e_wait_exit "$saver" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "the saver beside the old name: status $E2E_STATUS"
unsquat
echo "win_lock_squat: ok"
