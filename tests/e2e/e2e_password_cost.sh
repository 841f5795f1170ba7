#!/usr/bin/env bash
# A stored hash whose cost parameters are far beyond the program's own (2^32 - 1 passes) is not
# tried: a wrong password is answered at once, standard error says why, the saver stays locked,
# and SIGTERM still ends the run and saves.
# Usage: e2e_password_cost.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
e2e_start_xvfb 1024x768x24

objects="$E2E_DIR/wolke.dat"
hash='$argon2id$v=19$m=262144,t=4294967295,p=1$c29tZXNhbHRzb21lc2FsdA$YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWE'
# Quoted, as the settings file's own writer would store a text with commas.
e2e_write_settings "Datei=$objects" "Anzahl=5" "Passwort=\"$hash\""

e2e_start "$prog" /s
saver=$E2E_PID
e2e_wait_pid_window "$saver" OrvelBS >/dev/null || e2e_fail "no saver window"
e2e_wait_frames 1 || e2e_fail "the saver draws no frame"
xdotool key a
e2e_wait_window "Passwort-Abfrage" 10 >/dev/null || e2e_fail "no unlock dialog"
xdotool key Tab
xdotool type --delay 20 "falsch"
xdotool key Return
gone=0
for ((i = 0; i < 50; i++)); do
    [ -z "$(xdotool search --onlyvisible --name '^Passwort-Abfrage$' 2>/dev/null)" ] && { gone=1; break; }
    sleep 0.1
done
[ "$gone" -eq 1 ] || e2e_fail "the unlock dialog hangs on the costly hash"
e2e_still_running "$saver" 0.5 || e2e_fail "the saver ended without the password"
grep -q "Durchläufe" "$E2E_DIR/run0.err" || e2e_fail "standard error does not say why: $(cat "$E2E_DIR/run0.err")"

xdotool key b
e2e_wait_window "Passwort-Abfrage" 10 >/dev/null || e2e_fail "no unlock dialog the second time"
kill -TERM "$saver"
e2e_wait_exit "$saver" 10 || e2e_fail "SIGTERM: status $E2E_STATUS"
[ "$(stat -c %s "$objects")" = 240 ] || e2e_fail "SIGTERM: the run's objects were not saved"
echo "PASS"
