#!/bin/bash
# Hack mode at its edges: -root without XSCREENSAVER_WINDOW draws into the root window (of
# the -display given); a
# host window too large for a back buffer is refused with a message (nothing written), and one
# that grows too large during a run ends it with a save; a lost X server ends the run with a
# save instead of Xlib's exit.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
PROGRAM=$1
[ -x "$PROGRAM" ] || { echo "usage: $0 PATH_TO_OrvelBS" >&2; exit 2; }
e2e_init
e2e_start_xvfb 640x480x24
unset XSCREENSAVER_WINDOW

DATA="$E2E_DIR/wolke.dat"
e2e_write_settings "Datei=$DATA" "Anzahl=300" "Radius=1E+11" "Masse=1" "Zeit=1E-30" \
    "rotieren=False" "Linien=False" "Theta=0" "Phi=0"

helper() { # X Y W H: starts the stand-in daemon window, sets HOST and HELPER
    HOST=$(e2e_host_window "$@") || e2e_fail "the helper made no window"
    HELPER=$(e2e_host_pid "$HOST")
}

wait_saved() { # PID INODE_BEFORE WHAT
    e2e_wait_exit "$1" 30
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$3: exit status $E2E_STATUS"
    [ "$(stat -c %s "$DATA")" = $((300 * 48)) ] || e2e_fail "$3: the cloud was not saved"
    [ "$(stat -c %i "$DATA")" != "$2" ] || e2e_fail "$3: the table was not saved"
}

# -root with no daemon window: the root window shows the cloud; no window of its own. The
# display comes as -display, as hosts may pass it.
e2e_watch_maps
e2e_start env -u DISPLAY "$PROGRAM" -display "$DISPLAY" -root
SAVER=$E2E_PID
E2E_WAIT_DRAWN=60 e2e_wait_lit root 50 || e2e_fail "-root drew nothing into the root window"
[ -z "$(e2e_mapped)" ] || e2e_fail "-root opened a window: $(e2e_mapped)"
kill -TERM "$SAVER"
e2e_wait_exit "$SAVER" 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "-root: exit status $E2E_STATUS"
[ "$(stat -c %s "$DATA")" = $((300 * 48)) ] || e2e_fail "-root: the new cloud was not saved"

# A window of 32767 x 32767: refused at once, without growing, the file left alone.
helper 0 0 32767 32767
inode=$(stat -c %i "$DATA")
XSCREENSAVER_WINDOW=$HOST e2e_start "$PROGRAM" -root
e2e_wait_exit "$E2E_PID" 20
[ "$E2E_STATUS" = 1 ] || e2e_fail "huge window: exit status $E2E_STATUS"
grep -q "zu groß" "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err" || e2e_fail "huge window: no word why"
[ "$(stat -c %i "$DATA")" = "$inode" ] || e2e_fail "huge window: the file was written"
kill "$HELPER"

# A window that grows past the bound during the run: the run ends and saves.
helper 0 0 320 240
inode=$(stat -c %i "$DATA")
XSCREENSAVER_WINDOW=$HOST e2e_start "$PROGRAM" -root
SAVER=$E2E_PID
e2e_wait_drawn small 0 0 320 240 || e2e_fail "no run in the small window"
xdotool windowsize "$HOST" 32767 32767
wait_saved "$SAVER" "$inode" "window grown too large"
grep -q "zu groß" "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err" || e2e_fail "grown window: no word why"
xdotool windowsize "$HOST" 320 240
e2e_clear_window "$HOST"

# The X server goes away mid-run: the table is saved all the same.
inode=$(stat -c %i "$DATA")
XSCREENSAVER_WINDOW=$HOST e2e_start "$PROGRAM" -root
SAVER=$E2E_PID
e2e_wait_drawn again 0 0 320 240 || e2e_fail "no run before the server went"
kill -KILL "$E2E_XVFB_PID"
wait "$E2E_XVFB_PID" 2>/dev/null
E2E_XVFB_PID=""
wait_saved "$SAVER" "$inode" "lost X server"
grep -q "X-Server" "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err" || e2e_fail "lost server: no word why"
echo "e2e_hack_limits: ok"
