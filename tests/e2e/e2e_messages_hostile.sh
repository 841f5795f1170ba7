#!/usr/bin/env bash
# Messages on standard error against values made to break them: a NUL byte in a setting does
# not end the message, a huge XSCREENSAVER_WINDOW is quoted cut, a runtime folder too long for
# the socket is named as what failed, and a stored hash that is refused is told in German.
# Usage: e2e_messages_hostile.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
e2e_start_xvfb 1280x800x24
last_err() { echo "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"; }

# A NUL byte inside a value.
mkdir -p "$XDG_CONFIG_HOME/OrvelBS"
printf '[Einstellungen]\nDatei=%s\nMasse=12\0abc\n' "$E2E_DIR/w.dat" \
    >"$XDG_CONFIG_HOME/OrvelBS/OrvelBS.conf"
e2e_start "$prog" -root
e2e_wait_exit "$E2E_PID" 20
[ "$E2E_STATUS" = 1 ] || e2e_fail "NUL: status $E2E_STATUS"
grep -qF '12\x00abc' "$(last_err)" || e2e_fail "NUL: the value is not shown whole: $(cat -A "$(last_err)")"
grep -q "Objektdatei bleibt unverändert" "$(last_err)" ||
    e2e_fail "NUL: the message ends at the NUL: $(cat -A "$(last_err)")"

# A window variable of 100 kB.
e2e_write_settings "Datei=$E2E_DIR/w.dat"
XSCREENSAVER_WINDOW=$(head -c 100000 /dev/zero | tr '\0' 'x') e2e_start "$prog" -root
e2e_wait_exit "$E2E_PID" 20
[ "$E2E_STATUS" = 1 ] || e2e_fail "huge window variable: status $E2E_STATUS"
[ "$(wc -c <"$(last_err)")" -lt 1000 ] ||
    e2e_fail "huge window variable: $(wc -c <"$(last_err)") bytes on standard error"
grep -q "…" "$(last_err)" || e2e_fail "huge window variable: not marked as cut"

# A runtime folder whose socket path is too long: the second copy says so, at once.
long="$E2E_DIR/$(printf 'r%.0s' {1..120})"
mkdir -m 0700 "$long"
e2e_write_settings "Datei=$E2E_DIR/w.dat" "Anzahl=3"
win1=$(e2e_host_window 0 0 320 240) || e2e_fail "no host window"
win2=$(e2e_host_window 400 0 320 240) || e2e_fail "no second host window"
XDG_RUNTIME_DIR=$long XSCREENSAVER_WINDOW=$win1 e2e_start "$prog" -root
first=$E2E_PID
e2e_wait_drawn long-first 0 0 320 240 || e2e_fail "long runtime folder: the first copy does not draw"
XDG_RUNTIME_DIR=$long XSCREENSAVER_WINDOW=$win2 e2e_start "$prog" -root
second=$E2E_PID
err2=$(last_err)
e2e_wait_until 30 grep -q "Pfad des Sockets" "$err2"
grep -q "Pfad des Sockets" "$err2" || e2e_fail "long runtime folder: $(cat "$err2")"
grep -q "hält die Sperre" "$err2" && e2e_fail "long runtime folder: blames the lock: $(cat "$err2")"
e2e_signal TERM "$second" "$first"
e2e_wait_exit "$second" 10
e2e_wait_exit "$first" 10

# A stored hash the program refuses (four lanes): standard error says why, in German.
e2e_write_settings "Datei=$E2E_DIR/w.dat" "Anzahl=3" \
    'Passwort=$argon2id$v=19$m=65536,t=2,p=4$c29tZXNhbHRzb21lc2FsdA$YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWE'
e2e_start "$prog" /s
saver=$E2E_PID
e2e_wait_pid_window "$saver" OrvelBS >/dev/null || e2e_fail "refused hash: no saver window"
e2e_wait_frames 1 || e2e_fail "refused hash: the saver draws no frame"
xdotool key b
e2e_wait_window "Passwort-Abfrage" 10 >/dev/null || e2e_fail "refused hash: no question"
xdotool type --delay 20 "geheim"
xdotool key Return
e2e_wait_until 30 grep -q "Passwort-Hash" "$(last_err)"
grep -q "der gespeicherte Passwort-Hash verlangt 4 parallele Bahnen" "$(last_err)" ||
    e2e_fail "refused hash: $(cat "$(last_err)")"
kill -TERM "$saver"
e2e_wait_exit "$saver" 20
echo "PASS"
