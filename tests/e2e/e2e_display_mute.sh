#!/usr/bin/env bash
# A display whose socket accepts connections and never answers: where the saver draws for a
# host, the connection has a time limit with a German message, and a stop signal ends the
# wait at once.
# Usage: e2e_display_mute.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init

# The mute server: an abstract socket where the X library looks first for display :N.
python3 -c '
import random, socket, sys
s = socket.socket(socket.AF_UNIX)
for _ in range(200):
    n = random.randint(3000, 9000)
    try:
        s.bind("\0/tmp/.X11-unix/X%d" % n)
        break
    except OSError:
        continue
s.listen(64)
print(":%d" % n, flush=True)
held = []
while True:
    held.append(s.accept()[0])
    print("accepted", flush=True)
' >"$E2E_DIR/mute.out" 2>&1 &
E2E_PIDS+=($!)
for ((i = 0; i < 100; i++)); do
    mute=$(head -n 1 "$E2E_DIR/mute.out")
    [ -n "$mute" ] && break
    sleep 0.05
done
[ -n "$mute" ] || e2e_fail "no mute server"

# A stop signal while the server does not answer ends the program at once.
connected() { [ "$(grep -c '^accepted$' "$E2E_DIR/mute.out")" -ge "$1" ]; } # N: N connections
connections=0
for how in "-root" "-window-id 0x200001" "XSCREENSAVER_WINDOW"; do
    if [ "$how" = XSCREENSAVER_WINDOW ]; then
        XSCREENSAVER_WINDOW=0x200001 e2e_start "$prog" -display "$mute" -root
    else
        e2e_start "$prog" -display "$mute" $how
    fi
    pid=$E2E_PID
    # The signal comes once the program is connected and waits for an answer. A wait that
    # the signal did not end runs into the time limit: status 1, not 0.
    e2e_wait_until 30 connected $((++connections)) || e2e_fail "$how: no connection to the server"
    kill -0 "$pid" 2>/dev/null || e2e_fail "$how: ended before the signal"
    kill -TERM "$pid"
    e2e_wait_exit "$pid" 30
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$how: status $E2E_STATUS after the signal"
done

# Without a signal, the wait ends by itself with a word why.
e2e_start "$prog" -display "$mute" -root
err="$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"
e2e_wait_exit "$E2E_PID" 30
[ "$E2E_STATUS" = 1 ] || e2e_fail "no signal: status $E2E_STATUS"
grep -q "antwortet aber nicht" "$err" || e2e_fail "no signal: no word why: $(cat "$err")"
echo "PASS"
