# A run that cannot load its object file, or whose settings do not convert, says so in a
# message box and ends without writing anything.
source "$ORVEL_E2E_LIB"
e2e_init
e2e_start_xvfb 1280x800x24
prog=$1

# answer_box PID: the message box (a window "OrvelBS" smaller than the screen) takes Return and
# the run ends.
answer_box() {
    local box
    box=$(e2e_wait_message_box) || e2e_fail "no message box"
    xdotool windowfocus --sync "$box" key Return 2>/dev/null
    e2e_wait_until 30 e2e_ended "$1" || e2e_fail "the message box did not take Return"
}

obj="$E2E_DIR/toolarge.dat"
head -c $((32768 * 48)) /dev/urandom >"$obj"
cp "$obj" "$E2E_DIR/orig.dat"
e2e_write_settings "Datei=$obj"
e2e_start "$prog" /s
pid=$E2E_PID
answer_box "$pid"
e2e_wait_exit "$pid" 20
[ "$E2E_STATUS" -eq 1 ] || e2e_fail "an unloadable file gave status $E2E_STATUS, not 1"
cmp -s "$obj" "$E2E_DIR/orig.dat" || e2e_fail "the unloadable file was changed"

obj2="$E2E_DIR/new.dat"
e2e_write_settings "Datei=$obj2" Anzahl=viele
e2e_start "$prog" /s
pid=$E2E_PID
answer_box "$pid"
e2e_wait_exit "$pid" 20
[ "$E2E_STATUS" -eq 1 ] || e2e_fail "an unconvertible setting gave status $E2E_STATUS, not 1"
[ -e "$obj2" ] && e2e_fail "a run with a bad setting wrote the object file"
echo "ok"
