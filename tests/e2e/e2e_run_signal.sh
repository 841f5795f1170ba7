# A run stopped by SIGTERM, SIGINT or SIGHUP saves like a normal stop; a generated cloud is
# written with Anzahl records; a stored password keeps the saver running after input.
source "$ORVEL_E2E_LIB"
e2e_init
e2e_start_xvfb
prog=$1
obj="$E2E_DIR/generated.dat"
e2e_write_settings "Datei=$obj" Anzahl=37 Radius=1E+12 Zeit=100

run_until_signal() { # signal
    e2e_start "$prog" /s
    local pid=$E2E_PID
    e2e_wait_pid_window "$pid" OrvelBS >/dev/null || e2e_fail "no saver window"
    e2e_wait_frames 1 || e2e_fail "SIG$1: the saver draws no frame"
    kill -"$1" "$pid"
    e2e_wait_exit "$pid" 20
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "SIG$1: status $E2E_STATUS"
}

run_until_signal TERM
[ -f "$obj" ] || e2e_fail "SIGTERM did not save the generated cloud"
[ "$(stat -c %s "$obj")" -eq $((37 * 48)) ] || e2e_fail "generated file has $(stat -c %s "$obj") bytes"
for sig in INT HUP TERM; do
    cp "$obj" "$E2E_DIR/before.dat"
    run_until_signal "$sig"
    [ "$(stat -c %s "$obj")" -eq $((37 * 48)) ] || e2e_fail "SIG$sig: size changed"
    cmp -s "$obj" "$E2E_DIR/before.dat" && e2e_fail "SIG$sig: the table was not saved"
done

# A stored password: neither keys nor movements end the run while no unlock dialog exists.
e2e_write_settings "Datei=$obj" Zeit=100 'Passwort=$argon2id$v=19$m=65536$x$y'
cp "$obj" "$E2E_DIR/before.dat"
e2e_start "$prog" /s
pid=$E2E_PID
e2e_wait_pid_window "$pid" OrvelBS >/dev/null || e2e_fail "no saver window"
e2e_wait_frames 1 || e2e_fail "the protected saver draws no frame"
xdotool mousemove 100 100
e2e_wait_frames 1 || e2e_fail "no frame after the first movement"
xdotool key a
xdotool mousemove 400 300
xdotool key Return
e2e_wait_frames 2 || e2e_fail "no frames after the input"
kill -0 "$pid" 2>/dev/null || e2e_fail "input ended a password-protected run"
kill -TERM "$pid"
e2e_wait_exit "$pid" 20
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "protected run: status $E2E_STATUS"
cmp -s "$obj" "$E2E_DIR/before.dat" && e2e_fail "protected run: the table was not saved"
echo "ok"
