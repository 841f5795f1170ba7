# A run that cannot load its object file, or whose settings do not convert, says so in a
# message box and ends without writing anything.
source "$ORVEL_E2E_LIB"
e2e_init
e2e_start_xvfb 1280x800x24
prog=$1

# The message box: a window called OrvelBS that is not full screen.
wait_message_box() {
    local i id
    for ((i = 0; i < 200; i++)); do
        for id in $(xdotool search --onlyvisible --name '^OrvelBS$' 2>/dev/null); do
            read -r w h <<<"$(e2e_window_size "$id")"
            if [ "$w" -lt 1280 ] && [ "$h" -lt 800 ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

answer_box() { # pid
    local box
    box=$(wait_message_box) || e2e_fail "no message box"
    xdotool windowfocus --sync "$box" key Return 2>/dev/null
    local i
    for ((i = 0; i < 50; i++)); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    e2e_log "the message box did not take Return; closing it with SIGTERM"
    kill -TERM "$1"

}

obj="$E2E_DIR/toolarge.dat"
head -c $((32768 * 48)) /dev/urandom >"$obj"
cp "$obj" "$E2E_DIR/orig.dat"
e2e_write_settings "Datei=$obj"
e2e_start "$prog" /s
pid=$E2E_PID
answer_box "$pid"
e2e_wait_exit "$pid" 20
[ "$E2E_STATUS" -ne 0 ] || e2e_fail "an unloadable file gave status 0"
cmp -s "$obj" "$E2E_DIR/orig.dat" || e2e_fail "the unloadable file was changed"

obj2="$E2E_DIR/new.dat"
e2e_write_settings "Datei=$obj2" Anzahl=viele
e2e_start "$prog" /s
pid=$E2E_PID
answer_box "$pid"
e2e_wait_exit "$pid" 20
[ "$E2E_STATUS" -ne 0 ] || e2e_fail "an unconvertible setting gave status 0"
[ -e "$obj2" ] && e2e_fail "a run with a bad setting wrote the object file"
echo "ok"
