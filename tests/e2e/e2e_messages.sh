#!/usr/bin/env bash
# What a run says when things go wrong is German and readable: a name longer than the system
# allows gets a German reason (not the system's English text), a data folder that cannot be
# made says so (not "does not exist"), and a huge setting value is quoted cut, in a message box
# that fits the screen. The texts are read where a run drawing into a daemon's window writes
# them: standard error.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
prog=$1
e2e_init
e2e_start_xvfb 1280x800x24

host=$(e2e_host_window 0 0 320 240) || e2e_fail "the helper made no window"

# host_run NAME EXPECTED_STATUS: one run into the helper's window, ended by SIGTERM once it
# has drawn (unless it ends by itself first); its standard error in $err.
drawn_or_ended() { ! kill -0 "$1" 2>/dev/null || e2e_shot_drawn host 0 0 320 240; }
host_run() {
    e2e_clear_window "$host"
    XSCREENSAVER_WINDOW=$host e2e_start "$prog" /s
    local pid=$E2E_PID
    e2e_wait_until 60 drawn_or_ended "$pid" || e2e_fail "$1: neither drawn nor ended"
    e2e_signal TERM "$pid"
    e2e_wait_exit "$pid" 30
    [ "$E2E_STATUS" -eq "$2" ] || e2e_fail "$1: status $E2E_STATUS, not $2"
    err="$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"
}

# 1. A file name of 300 characters.
e2e_write_settings "Datei=$E2E_DIR/$(printf 'n%.0s' {1..300}).dat" Anzahl=3
host_run long_name 1
grep -q "Der Name ist zu lang." "$err" || e2e_fail "long_name: no German reason: $(cat "$err")"
grep -qi "too long" "$err" && e2e_fail "long_name: English system text: $(cat "$err")"
echo "long_name: $(cat "$err")"

# 2. A relative "Datei" whose data folder cannot be made (its parent is immutable or
# read-only).
mkdir -p "$XDG_DATA_HOME/OrvelBS"
if chattr +i "$XDG_DATA_HOME/OrvelBS" 2>/dev/null || { [ "$(id -u)" -ne 0 ] && chmod 0555 "$XDG_DATA_HOME/OrvelBS"; }; then
    e2e_write_settings "Datei=wolke.dat" Anzahl=3
    host_run data_folder 1
    chattr -i "$XDG_DATA_HOME/OrvelBS" 2>/dev/null
    chmod 0755 "$XDG_DATA_HOME/OrvelBS"
    grep -q "kann nicht angelegt werden" "$err" || e2e_fail "data_folder: $(cat "$err")"
    echo "data_folder: $(cat "$err")"
else
    e2e_skip_case data_folder "chattr +i not supported here and root ignores chmod"
fi

# 3. A setting of a million characters: quoted cut on standard error...
big=$(head -c 1000000 /dev/zero | tr '\0' 'x')
e2e_write_settings "Datei=$E2E_DIR/w.dat" "Anzahl=$big"
host_run huge_value 1
[ "$(wc -c <"$err")" -lt 2000 ] || e2e_fail "huge_value: $(wc -c <"$err") bytes of message"
grep -q "…" "$err" || e2e_fail "huge_value: the value is not marked as cut"
# ...and in a message box on the saver's own screen that fits it.
e2e_start "$prog" /s
pid=$E2E_PID
box=$(e2e_wait_message_box)
[ -n "$box" ] || e2e_fail "huge_value: no message box within the screen"
read -r w h <<<"$(e2e_window_size "$box")"
xdotool windowfocus --sync "$box" key Return 2>/dev/null
e2e_wait_exit "$pid" 30
[ "$E2E_STATUS" -eq 1 ] || e2e_fail "huge_value: box run status $E2E_STATUS"
echo "huge_value: box ${w}x${h}"
e2e_done "e2e_messages: ok"
