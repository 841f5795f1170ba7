#!/usr/bin/env bash
# The X server goes away under the saver in its own windows: the run's table is saved all the
# same, as after a stop, with a German word why, also while the unlock question is open.
# Usage: e2e_lost_display.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
objects="$E2E_DIR/wolke.dat"
password='geheim'

kill_server() {
    kill -KILL "$E2E_XVFB_PID"
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=""
}

# case: what happens before the server goes ("run" or "question")
for case in run question; do
    e2e_start_xvfb 1280x800x24
    rm -f "$objects"
    e2e_write_settings "Datei=$objects" "Anzahl=7"
    if [ "$case" = question ]; then
        e2e_start "$prog" /a
        e2e_wait_window "Passwort-Eingabe" >/dev/null || e2e_fail "no set-password dialog"
        xdotool type --delay 20 "$password"
        xdotool key Tab
        xdotool type --delay 20 "$password"
        xdotool key Return
        e2e_wait_exit "$E2E_PID" 20 || e2e_fail "/a ended with status $E2E_STATUS"
    fi
    e2e_start "$prog" /s
    saver=$E2E_PID
    err="$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"
    e2e_wait_pid_window "$saver" OrvelBS >/dev/null || e2e_fail "$case: no saver window"
    e2e_wait_frames 1 || e2e_fail "$case: the saver draws no frame"
    if [ "$case" = question ]; then
        xdotool key b
        e2e_wait_window "Passwort-Abfrage" 30 >/dev/null || e2e_fail "no unlock question"
    fi
    kill -0 "$saver" 2>/dev/null || e2e_fail "$case: the saver ended early"
    kill_server
    e2e_wait_exit "$saver" 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$case: status $E2E_STATUS after the server went"
    [ "$(stat -c %s "$objects" 2>/dev/null)" = $((7 * 48)) ] || e2e_fail "$case: the run was lost"
    grep -q "Die Verbindung zum X-Server ist abgebrochen." "$err" || e2e_fail "$case: no word why"
    grep -q "X11 connection" "$err" && e2e_fail "$case: Qt's English line: $(cat "$err")"
done
echo "PASS"
