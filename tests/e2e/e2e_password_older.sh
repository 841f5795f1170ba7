#!/usr/bin/env bash
# A password in the older scrambled form, which anyone who can read the settings can turn back
# into the password, is replaced by a hash at the first start that finds it, before any unlock:
# here a run into a host's window, which asks for no password at all. Standard error advises a
# new password.
# Usage: e2e_password_older.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
e2e_start_xvfb 640x480x24
conf="$XDG_CONFIG_HOME/OrvelBS/OrvelBS.conf"
# "Sonne-42" as older versions stored it: each Windows-1252 code c as c * 171 + 59 mod 256.
old=$(python3 -c '
print(bytes((c * 171 + 59) % 256 for c in b"Sonne-42").decode("cp1252", errors="strict"))')
e2e_write_settings "Datei=$E2E_DIR/wolke.dat" "Anzahl=5" "Passwort=$old"
grep -qF "$old" "$conf" || e2e_fail "the older form was not written"

host=$(e2e_host_window 0 0 320 240) || e2e_fail "no stand-in window"
XSCREENSAVER_WINDOW=$host e2e_start "$prog" -root
err="$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"
e2e_wait_drawn drawn 0 0 320 240 || e2e_fail "the run draws nothing"
kill -TERM "$E2E_PID"
e2e_wait_exit "$E2E_PID" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "status $E2E_STATUS"
! grep -qF "$old" "$conf" || e2e_fail "the older form is still stored: $(cat "$conf")"
grep -q 'Passwort=.*\$argon2id\$' "$conf" || e2e_fail "no hash stored: $(cat "$conf")"
grep -q "neues Passwort" "$err" || e2e_fail "no advice on standard error: $(cat "$err")"
echo "the older form became a hash at the start: $(cat "$err")"
