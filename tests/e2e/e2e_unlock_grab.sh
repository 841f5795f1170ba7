#!/usr/bin/env bash
# A protected saver while another client holds the keyboard: no password question opens (what
# is typed would go to that client); the screen says why, and the question opens once the
# keyboard is free again, with the keys for it alone.
# Usage: e2e_unlock_grab.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
keywin=${ORVEL_KEY_WINDOW:-${ORVEL_BUILD_DIR:-$(dirname "$prog")/..}/tests/orvel_key_window}
[ -x "$keywin" ] || e2e_fail "no key window helper at $keywin"
e2e_init
e2e_start_xvfb 1280x800x24

password='Geheim-42'
objects="$E2E_DIR/wolke.dat"
e2e_write_settings "Datei=$objects" "Anzahl=1"
echo "0 0 0 0 0 0" | e2e_write_objects "$objects"

e2e_start "$prog" /a
e2e_wait_window "Passwort-Eingabe" >/dev/null || e2e_fail "no set-password dialog"
xdotool type --delay 20 "$password"
xdotool key Tab
xdotool type --delay 20 "$password"
xdotool key Return
e2e_wait_exit "$E2E_PID" 20 || e2e_fail "/a ended with status $E2E_STATUS"

# White pixels across the middle of the screen: the notice (the one object is one point).
notice_pixels() {
    e2e_screenshot "$E2E_DIR/screen.png"
    convert "$E2E_DIR/screen.png" -crop 1280x120+0+340 +repage "$E2E_DIR/band.png"
    e2e_pixel_count "$E2E_DIR/band.png" 255 255 255
}

"$keywin" --hold-keyboard >"$E2E_DIR/holder.log" 2>&1 &
holder=$!
E2E_PIDS+=("$holder")
for ((i = 0; i < 100; i++)); do
    grep -q '^holding$' "$E2E_DIR/holder.log" && break
    sleep 0.05
done
grep -q '^holding$' "$E2E_DIR/holder.log" || e2e_fail "the other client did not take the keyboard"

e2e_start "$prog" /s
saver=$E2E_PID
e2e_wait_pid_window "$saver" OrvelBS >/dev/null || e2e_fail "no saver window"
e2e_wait_frames 1 || e2e_fail "the saver draws no frame"
xdotool mousemove 300 300
e2e_wait_frames 1 || e2e_fail "no frame after the first movement"
xdotool mousemove 700 500
shown=0
for ((i = 0; i < 50; i++)); do
    [ "$(notice_pixels)" -gt 100 ] && { shown=1; break; }
    sleep 0.2
done
[ "$shown" = 1 ] || e2e_fail "no notice that another program holds the keyboard"
e2e_wait_window "Passwort-Abfrage" 2 >/dev/null &&
    e2e_fail "the question opened although another client holds the keyboard"
xdotool type --delay 20 "$password"
xdotool key Return
e2e_still_running "$saver" 1 || e2e_fail "the saver ended without the question"
e2e_wait_window "Passwort-Abfrage" 1 >/dev/null && e2e_fail "the question opened while held"

# The keyboard comes free: the question opens by itself, the notice goes, the keys are its own.
kill "$holder"
wait "$holder" 2>/dev/null
e2e_wait_window "Passwort-Abfrage" 10 >/dev/null || e2e_fail "no question once the keyboard is free"
[ "$(notice_pixels)" -lt 20 ] || e2e_fail "the notice stays with the question open"
[ "$("$keywin" --try-grab | tr '\n' ' ')" = "keyboard held pointer held " ] ||
    e2e_fail "the question is open, but the keyboard is not the saver's"
xdotool type --delay 20 "$password"
xdotool key Return
e2e_wait_exit "$saver" 30 || e2e_fail "the saver ended with status $E2E_STATUS"
echo "PASS"
