# Starts that must end at once: a preview request (with and without a display), a command
# line with no mode letter, and a second instance of any mode while the saver runs. The lock
# of a killed saver does not keep the next one from running.
source "$ORVEL_E2E_LIB"
e2e_init
prog=$1

e2e_start env -u DISPLAY "$prog" /p 1234
e2e_wait_exit "$E2E_PID" 10
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "/p 1234 without a display: status $E2E_STATUS"

e2e_start_xvfb
obj="$E2E_DIR/cloud.dat"
printf '0 0 0 1 0 0\n1e9 0 0 0 1 0\n' | e2e_write_objects "$obj"
e2e_write_settings "Datei=$obj"
e2e_watch_maps
for args in "/p 1234" "xyz"; do
    e2e_start "$prog" $args
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "'$args': status $E2E_STATUS"
done
[ -z "$(e2e_mapped)" ] || e2e_fail "a window appeared without a mode"
[ "$(stat -c %s "$obj")" -eq 96 ] || e2e_fail "the object file was touched"

e2e_start "$prog" /s
first=$E2E_PID
e2e_wait_pid_window "$first" OrvelBS >/dev/null || e2e_fail "no saver window"
e2e_watch_maps
for args in "/s" "/c" "/a" ""; do
    e2e_start "$prog" $args
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "second instance '$args': status $E2E_STATUS"
done
kill -0 "$first" 2>/dev/null || e2e_fail "the first instance ended"
[ -z "$(e2e_mapped)" ] || e2e_fail "a second instance opened a window"
xdotool key space
e2e_wait_exit "$first" 20
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "first instance: status $E2E_STATUS"

e2e_start "$prog" /s
killed=$E2E_PID
e2e_wait_pid_window "$killed" OrvelBS >/dev/null || e2e_fail "no saver window"
kill -KILL "$killed"
wait "$killed" 2>/dev/null
[ -e "$XDG_RUNTIME_DIR/OrvelBS.lock" ] || e2e_fail "expected the killed saver's lock to remain"
e2e_start "$prog" /s
e2e_wait_pid_window "$E2E_PID" OrvelBS >/dev/null || e2e_fail "a stale lock kept the saver from starting"
xdotool key space
e2e_wait_exit "$E2E_PID" 20
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "run after a killed one: status $E2E_STATUS"
echo "ok"
