#!/usr/bin/env bash
# Password protection of the real program under Xvfb: /a stores only a hash; a running saver
# asks for the password on a key press, goes on after a wrong one, ends and saves after the
# right one, and still ends and saves on SIGTERM while the question is open.
# Usage: e2e_password.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
e2e_start_xvfb 1024x768x24

password='Geheim-42'
objects="$E2E_DIR/wolke.dat"
conf="$XDG_CONFIG_HOME/OrvelBS/OrvelBS.conf"
e2e_write_settings "Datei=$objects" "Anzahl=5"

# The unlock dialog is on screen above the saver: its area is mostly not black.
dialog_drawn() {
    local id=$1 shot="$E2E_DIR/shot.png" WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$id")"
    e2e_screenshot "$shot" || return 1
    convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -alpha off -depth 8 rgb:- |
        python3 -c '
import sys
d = sys.stdin.buffer.read()
n = len(d) // 3
black = sum(1 for i in range(0, 3 * n, 3) if d[i:i + 3] == b"\0\0\0")
sys.exit(0 if n > 0 and black < n // 2 else 1)'
}

dialog_gone() {
    local i
    for ((i = 0; i < 50; i++)); do
        [ -z "$(xdotool search --onlyvisible --name '^Passwort-Abfrage$' 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    return 1
}

# --- set the password: typed twice, Enter presses OK. The settings file holds the hash: it
# becomes the user's alone (0600, its folder 0700), whatever the umask made of it before.
umask 022
chmod 0755 "$(dirname "$conf")"
chmod 0644 "$conf"
e2e_start "$prog" /a
e2e_wait_window "Passwort-Eingabe" >/dev/null || e2e_fail "no set-password dialog"
xdotool type --delay 20 "$password"
xdotool key Tab
xdotool type --delay 20 "$password"
xdotool key Return
e2e_wait_exit "$E2E_PID" 20 || e2e_fail "/a ended with status $E2E_STATUS"
grep -q 'argon2id' "$conf" || e2e_fail "no hash stored: $(cat "$conf")"
grep -q "$password" "$conf" && e2e_fail "the password is stored as typed"
grep -q "^Datei=" "$conf" || e2e_fail "other settings lost"
[ "$(stat -c %a "$conf")" = 600 ] || e2e_fail "settings file mode $(stat -c %a "$conf")"
[ "$(stat -c %a "$(dirname "$conf")")" = 700 ] || e2e_fail "settings folder mode $(stat -c %a "$(dirname "$conf")")"

# --- a running saver with a small cloud
printf '%s\n' "1 0 0 0 0 0" "-1 0 0 0 0 0" "0 1 0 0 0 0" "0 -1 0 0 0 0" "0 0 1 0 0 0" |
    e2e_write_objects "$objects"
before=$(md5sum <"$objects")

e2e_start "$prog" /s
saver=$E2E_PID
e2e_wait_pid_window "$saver" OrvelBS >/dev/null || e2e_fail "no saver window"
e2e_wait_frames 1 || e2e_fail "the saver draws no frame"
xdotool key a
id=$(e2e_wait_window "Passwort-Abfrage" 10) || e2e_fail "a key press shows no unlock dialog"
dialog_drawn "$id" || e2e_fail "the unlock dialog is not on top of the saver"

# A wrong password: the dialog goes, the saver goes on. OK has the focus first, so Tab to
# the box.
xdotool key Tab
xdotool type --delay 20 "Geheim-43"
xdotool key Return
dialog_gone || e2e_fail "the dialog stays after a wrong password"
e2e_still_running "$saver" 1 || e2e_fail "the saver ended after a wrong password"

# The next key press asks again; the box still holds the wrong text, replace it.
xdotool key b
e2e_wait_window "Passwort-Abfrage" 10 >/dev/null || e2e_fail "no unlock dialog the second time"
xdotool key ctrl+a
xdotool type --delay 20 "$password"
xdotool key Return
e2e_wait_exit "$saver" 30 || e2e_fail "the saver ended with status $E2E_STATUS"
[ "$(md5sum <"$objects")" != "$before" ] || e2e_fail "the object file was not rewritten"
[ "$(stat -c %s "$objects")" = 240 ] || e2e_fail "the object file is not 5 records long"

# --- SIGTERM while the question is open still ends the run and saves
before=$(md5sum <"$objects")
e2e_start "$prog" /s
saver=$E2E_PID
e2e_wait_pid_window "$saver" OrvelBS >/dev/null || e2e_fail "no saver window (second run)"
e2e_wait_frames 1 || e2e_fail "the saver draws no frame (second run)"
xdotool key c
e2e_wait_window "Passwort-Abfrage" 10 >/dev/null || e2e_fail "no unlock dialog (second run)"
kill -TERM "$saver"
e2e_wait_exit "$saver" 30 || e2e_fail "SIGTERM: status $E2E_STATUS"
[ "$(md5sum <"$objects")" != "$before" ] || e2e_fail "SIGTERM: the object file was not rewritten"

echo "PASS"
