#!/usr/bin/env bash
# A settings file that cannot be trusted or read whole is never taken as "no settings" (that
# would be no password): the run says so and does not start, the dialogs say so and store
# nothing, and nothing is written into a folder of another user. No case hangs.
# Usage: e2e_settings_trust.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
e2e_start_xvfb 1280x800x24
other=41003 # a user id that owns nothing on the machine
conf="$XDG_CONFIG_HOME/OrvelBS/OrvelBS.conf"
precious="$E2E_DIR/precious.txt"
echo "keep me" >"$precious"

# refused NAME EXPECTED ARGS...: the program ends at once with status 1 and says EXPECTED on
# standard error; the precious file is untouched.
refused() {
    local name=$1 expected=$2
    shift 2
    e2e_start "$@"
    local err="$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"
    e2e_wait_exit "$E2E_PID" 20
    [ "$E2E_STATUS" = 1 ] || e2e_fail "$name: status $E2E_STATUS"
    grep -q "$expected" "$err" || e2e_fail "$name: no \"$expected\": $(cat "$err")"
    [ "$(cat "$precious")" = "keep me" ] || e2e_fail "$name: the planted Datei was written"
}

# --- the file itself (the saver draws on the root window: no box to answer)
e2e_write_settings "Datei=$precious"
rm "$conf"
mkfifo "$conf"
refused "a FIFO" "keine gewöhnliche Datei" "$prog" -root
rm "$conf"

{
    echo "[Einstellungen]"
    echo "Datei=$precious"
    head -c $((1024 * 1024 + 1)) /dev/zero | tr '\0' ';'
} >"$conf"
refused "above 1 MiB" "größer als 1 MiB" "$prog" -root

e2e_write_settings "Datei=$precious" "Anzahl=5"
chown "$other:$other" "$conf"
refused "another user's file" "gehört einem anderen Benutzer" "$prog" -root

# --- a config folder that another user controls, with a file planted in it
shared="$E2E_DIR/shared"
mkdir -m 0777 "$shared" "$shared/OrvelBS"
chmod 0777 "$shared" "$shared/OrvelBS"
chown "$other:$other" "$shared" "$shared/OrvelBS"
printf '[Einstellungen]\nDatei=%s\nAnzahl=5\n' "$precious" >"$shared/OrvelBS/OrvelBS.conf"
chown "$other:$other" "$shared/OrvelBS/OrvelBS.conf"
chmod 0666 "$shared/OrvelBS/OrvelBS.conf"
planted=$(md5sum <"$shared/OrvelBS/OrvelBS.conf")
XDG_CONFIG_HOME=$shared refused "a shared folder" "anderer Benutzer ändern kann" "$prog" -root

# The set-password dialog: a box that says so, nothing stored.
XDG_CONFIG_HOME=$shared e2e_start "$prog" /a
err="$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"
box=$(e2e_wait_message_box) || e2e_fail "/a: no message box"
e2e_wait_window "Passwort-Eingabe" 1 >/dev/null && e2e_fail "/a: the dialog opened"
e2e_key_to "$box" Return || e2e_fail "/a: Return did not reach the message box"
e2e_wait_exit "$E2E_PID" 20
[ "$E2E_STATUS" = 1 ] || e2e_fail "/a: status $E2E_STATUS"
grep -q "anderer Benutzer ändern kann" "$err" || e2e_fail "/a: no word why: $(cat "$err")"
[ "$(md5sum <"$shared/OrvelBS/OrvelBS.conf")" = "$planted" ] || e2e_fail "/a: stored something"

# --- run as root with another user's home (as "sudo -E" does): nothing is made there
victim="$E2E_DIR/victim"
mkdir -p "$victim/.config"
chown -R "$other:$other" "$victim"
for mode in /a /c /s; do
    HOME=$victim XDG_CONFIG_HOME=$victim/.config XDG_DATA_HOME=$victim/.local/share \
        XDG_CACHE_HOME= refused "root in another's home, $mode" "(HOME)" "$prog" "$mode"
done
[ -z "$(find "$victim" -user 0)" ] || e2e_fail "root's files in another home: $(find "$victim" -user 0)"
echo "PASS"
