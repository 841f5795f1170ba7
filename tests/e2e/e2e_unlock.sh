#!/usr/bin/env bash
# The unlock question of a protected saver against a user in a hurry and against the rest of
# the desktop: a password typed at once after the waking key is not lost; while the question
# is open the program holds keyboard and pointer, so no key reaches another client's window
# and the window manager's shortcuts do nothing; the question heads itself with its caption.
# Usage: e2e_unlock.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
keywin=${ORVEL_KEY_WINDOW:-${ORVEL_BUILD_DIR:-$(dirname "$prog")/..}/tests/orvel_key_window}
[ -x "$keywin" ] || e2e_fail "no key window helper at $keywin"
e2e_init
e2e_start_xvfb 1280x800x24

password='geheim'
objects="$E2E_DIR/wolke.dat"
e2e_write_settings "Datei=$objects" "Anzahl=5"

# --- the password, set as a user does
e2e_start "$prog" /a
e2e_wait_window "Passwort-Eingabe" >/dev/null || e2e_fail "no set-password dialog"
xdotool type --delay 20 "$password"
xdotool key Tab
xdotool type --delay 20 "$password"
xdotool key Return
e2e_wait_exit "$E2E_PID" 20 || e2e_fail "/a ended with status $E2E_STATUS"

# --- another client's window, with the focus, that logs every key it gets
"$keywin" 100 100 400 300 >"$E2E_DIR/desktop.log" 2>&1 &
E2E_PIDS+=($!)
for ((i = 0; i < 100; i++)); do
    desktop=$(head -n 1 "$E2E_DIR/desktop.log" 2>/dev/null)
    [ -n "$desktop" ] && break
    sleep 0.05
done
[ -n "$desktop" ] || e2e_fail "the desktop window did not come up"
xdotool windowactivate --sync "$desktop" 2>/dev/null || xdotool windowfocus --sync "$desktop"
xdotool type --delay 20 "ok"
e2e_wait_until 20 grep -q '^key k$' "$E2E_DIR/desktop.log" ||
    e2e_fail "the desktop window gets no keys at all"
# grabs_are ANSWER: what another client is told when it tries to take keyboard and pointer.
grabs_are() { [ "$("$keywin" --try-grab | tr '\n' ' ')" = "$1" ]; }
grabs_are "keyboard free pointer free " || e2e_fail "keyboard or pointer held before the saver runs"
keys_before=$(grep -c '^key ' "$E2E_DIR/desktop.log")

saver_up() {
    e2e_start "$prog" /s
    saver=$E2E_PID
    e2e_wait_pid_window "$saver" OrvelBS >/dev/null || e2e_fail "no saver window"
    e2e_wait_frames 1 || e2e_fail "the saver draws no frame"
}

# --- the waking key and the password at once, as fast as one types
printf '%s\n' "1 0 0 0 0 0" "-1 0 0 0 0 0" "0 1 0 0 0 0" "0 -1 0 0 0 0" "0 0 1 0 0 0" |
    e2e_write_objects "$objects"
before=$(md5sum <"$objects")
saver_up
xdotool key a type --delay 15 "$password"
xdotool key Return
e2e_wait_exit "$saver" 30 || e2e_fail "typed at once: the saver ended with status $E2E_STATUS"
kill -0 "$saver" 2>/dev/null && e2e_fail "typed at once: the saver still runs"
[ "$(md5sum <"$objects")" != "$before" ] || e2e_fail "typed at once: nothing saved"

# --- the question open: shortcuts and typing go nowhere else
saver_up
xdotool key b
id=$(e2e_wait_window "Passwort-Abfrage" 10) || e2e_fail "a key shows no unlock dialog"
e2e_wait_until 20 grabs_are "keyboard held pointer held " ||
    e2e_fail "the question is open, but keyboard and pointer are free"

# Its caption heads it: a strip at the top in a colour of its own.
read -r x y w h < <(e2e_window_area "$id")
e2e_screenshot "$E2E_DIR/question.png"
strip=$(convert "$E2E_DIR/question.png" -crop "$((w - 20))x4+$((x + 10))+$((y + 2))" +repage \
    -scale 1x1! -depth 8 -format '%[pixel:p{0,0}]' info:)
body=$(convert "$E2E_DIR/question.png" -crop "4x4+$((x + 2))+$((y + h - 6))" +repage \
    -scale 1x1! -depth 8 -format '%[pixel:p{0,0}]' info:)
[ "$strip" != "$body" ] || e2e_fail "no heading strip: top $strip, body $body"

xdotool key alt+Tab
xdotool type --delay 20 "rm -rf ~"
xdotool key ctrl+alt+Right
sleep 0.5
[ "$(grep -c '^key ' "$E2E_DIR/desktop.log")" = "$keys_before" ] ||
    e2e_fail "keys reached another client: $(tail -n 12 "$E2E_DIR/desktop.log" | tr '\n' ' ')"
kill -0 "$saver" 2>/dev/null || e2e_fail "the saver ended"
# The question still has the keys: the password, with the text typed above cleared first.
xdotool key ctrl+a BackSpace
xdotool type --delay 20 "$password"
xdotool key Return
e2e_wait_exit "$saver" 30 || e2e_fail "the saver ended with status $E2E_STATUS"
kill -0 "$saver" 2>/dev/null && e2e_fail "the right password did not end the run"
e2e_wait_until 20 grabs_are "keyboard free pointer free " ||
    e2e_fail "keyboard or pointer still held after the run"
echo "PASS"
