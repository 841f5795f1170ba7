#!/usr/bin/env bash
# A run whose stored values do not convert says so in a message box and ends without writing
# the object file (the whole matrix of keys and texts is covered by the unit tests).
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
prog=$1

e2e_init
e2e_start_xvfb
file="$E2E_DIR/cloud.dat"
printf '1e9 0 0 0 1 0\n-1e9 0 0 0 -1 0\n' | e2e_write_objects "$file"
sum=$(sha256sum <"$file")
e2e_write_settings "Datei=$file" Masse=abc
e2e_start "$prog" /s
box=$(e2e_wait_window OrvelBS 30) || e2e_fail "no window"
for ((i = 0; i < 100; i++)); do
    read -r w h < <(e2e_window_size "$box")
    [ "$w" -lt 1280 ] && break
    sleep 0.1
    box=$(e2e_wait_window OrvelBS 10) || e2e_fail "no message box"
done
[ "$w" -lt 1280 ] || e2e_fail "no message box, only the saver"
e2e_screenshot "$E2E_DIR/bad.png"
e2e_key_to "$box" Return || e2e_fail "Return did not reach the message box"
e2e_wait_exit "$E2E_PID" 30
[ "$E2E_STATUS" -eq 1 ] || e2e_fail "exit status $E2E_STATUS, not 1"
[ "$(sha256sum <"$file")" = "$sum" ] || e2e_fail "the object file changed"
ls -a "$E2E_DIR" | grep -q '^\.OrvelBS-save-' && e2e_fail "a save was started"
echo "bad Masse: message box (${w}x${h}), exit status 1, object file unchanged"
