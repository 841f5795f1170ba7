#!/usr/bin/env bash
# Hand-edited settings lines are read as the text in them. A password line with commas or an
# "@" form protects the saver (a key shows the unlock question; the run does not end), and a
# decimal comma or a comma in a path is a value, not a list.
# Usage: e2e_settings_text.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init

objects="$E2E_DIR/wolke.dat"
n=0
for line in 'Passwort=$argon2id$v=19$m=65536,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWE' \
    'Passwort=@Invalid()' 'Passwort=geheim, aber mit Komma'; do
    n=$((n + 1))
    e2e_fresh_display 1024x768x24
    e2e_write_settings "Datei=$objects" "Anzahl=5" "$line"
    e2e_start "$prog" /s
    saver=$E2E_PID
    e2e_wait_pid_window "$saver" OrvelBS >/dev/null || e2e_fail "$line: no saver window"
    e2e_wait_frames 1 || e2e_fail "$line: the saver draws no frame"
    xdotool key a
    e2e_wait_window "Passwort-Abfrage" 10 >/dev/null || e2e_fail "$line: a key press shows no unlock dialog"
    e2e_still_running "$saver" 0.5 || e2e_fail "$line: the saver ended without a password"
    kill -TERM "$saver"
    e2e_wait_exit "$saver" 20 || e2e_fail "$line: status $E2E_STATUS after SIGTERM"
    echo "case $n: locked"
done

# A German decimal comma and a path with a comma, unquoted.
e2e_fresh_display 1024x768x24
commas="$E2E_DIR/a,b.dat"
e2e_write_settings "Datei=$commas" "Anzahl=7" "Zeit=0,5"
LC_ALL=de_DE.UTF-8 e2e_start "$prog" /s
saver=$E2E_PID
win=$(e2e_wait_pid_window "$saver" OrvelBS) || e2e_fail "commas: no saver window"
e2e_wait_frames 1 || e2e_fail "commas: the saver draws no frame"
e2e_key_to "$win" x || e2e_fail "commas: the key did not reach the saver"
e2e_wait_exit "$saver" 20
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "commas: status $E2E_STATUS"
[ "$(stat -c %s "$commas" 2>/dev/null)" = $((7 * 48)) ] || e2e_fail "commas: not saved as $commas"
echo "commas: read as values"
