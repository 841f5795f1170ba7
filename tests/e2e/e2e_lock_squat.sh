#!/bin/bash
# The instance lock in the hands of something that is no OrvelBS, or of a dialog that closes:
#  1. a program of the user holds the flock: /s and /a say so and end with status 1, instead of
#     ending as a second instance would (which leaves the screen unprotected without a word);
#  2. that program writes "dialog" into the lock: a copy in a host's window says who holds it,
#     draws without saving, and takes the lock (and the cloud) once it is free;
#  3. a settings dialog that closes while a host's copy draws without saving: the copy takes
#     the lock when the dialog frees it and saves at its end;
#  4. a lock file that is a hard link to a file of the user's: not used, the file stays;
#  5. idle connections on the owner's handoff socket: dropped, so that a real second copy is
#     still taken and does not draw without saving.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
PROGRAM=$1
[ -x "$PROGRAM" ] || { echo "usage: $0 PATH_TO_OrvelBS" >&2; exit 2; }
command -v flock >/dev/null || e2e_skip "no flock"
e2e_init
e2e_start_xvfb 640x480x24
LOCK="$XDG_RUNTIME_DIR/OrvelBS.lock"
SOCK="$XDG_RUNTIME_DIR/OrvelBS.sock"

# A still cloud but for body 0, which moves 1 m per frame.
DATA="$E2E_DIR/wolke.dat"
python3 - "$DATA" <<'PY'
import random, struct, sys
random.seed(5)
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<6d", 0, 0, 0, 1000, 0, 0))
    for i in range(100):
        f.write(struct.pack("<6d", *[random.uniform(-0.7e11, 0.7e11) for _ in range(3)], 0, 0, 0))
PY
e2e_write_settings "Datei=$DATA" "Zeit=0.001" "Masse=0" "rotieren=False" "Linien=False"
last_err() { echo "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"; }

# hold [ROLE]: a program that is no OrvelBS takes the lock (writing ROLE into it); HOLDER is
# its pid. It holds it until killed.
hold() {
    rm -f "$E2E_DIR/held"
    # -o: the lock is flock's alone, so that ending flock frees it.
    flock -o "$LOCK" sh -c "printf '${1:+$1\\n}' >'$LOCK'; echo held >'$E2E_DIR/held'; exec sleep 1000" \
        >/dev/null 2>&1 &
    HOLDER=$!
    E2E_PIDS+=("$HOLDER")
    e2e_wait_file "$E2E_DIR/held" 30 || e2e_fail "the lock was not taken"
}
release() {
    pkill -P "$HOLDER" 2>/dev/null
    kill "$HOLDER" 2>/dev/null
    wait "$HOLDER" 2>/dev/null
}

# 1. /s and /a while a program that is no OrvelBS holds the lock.
hold
for mode in /s /a; do
    e2e_start "$PROGRAM" $mode
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -ne 0 ] || e2e_fail "$mode under a squatted lock: status 0"
    grep -q "kein laufender OrvelBS" "$(last_err)" || e2e_fail "$mode: $(cat "$(last_err)")"
    echo "$mode, squatted lock: $(cat "$(last_err)")"
done

# 2. The squatter claims to be a dialog. The host's copy says who holds the lock, draws, and
# once the lock is free takes it over and saves at SIGTERM.
release
hold dialog
A=$(e2e_host_window 0 0 320 240) || e2e_fail "no stand-in window"
XSCREENSAVER_WINDOW=$A e2e_start "$PROGRAM" -root
copy=$E2E_PID
copy_err=$(last_err)
e2e_wait_drawn squat-drawn 0 0 320 240 || e2e_fail "the copy draws nothing"
grep -q "kein laufender OrvelBS" "$copy_err" || e2e_fail "the copy believed the squatter: $(cat "$copy_err")"
inode=$(stat -c %i "$DATA")
release
e2e_wait_until 30 grep -q "übernimmt" "$copy_err" || e2e_fail "the copy never took the freed lock"
e2e_wait_until 30 test -S "$SOCK" || e2e_fail "the copy does not listen as the owner"
kill -TERM "$copy"
e2e_wait_exit "$copy" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "the copy that took over: status $E2E_STATUS"
[ "$(stat -c %i "$DATA")" != "$inode" ] || e2e_fail "the copy that took the lock did not save"
echo "squatter as dialog: the copy took the lock and saved"

# 3. A real settings dialog holds the lock and closes while a host's copy draws.
"$PROGRAM" /c >"$E2E_DIR/dialog.out" 2>&1 &
dialog=$!
E2E_PIDS+=("$dialog")
e2e_wait_pid_window "$dialog" Einstellungen >/dev/null || e2e_fail "no settings dialog"
e2e_clear_window "$A"
XSCREENSAVER_WINDOW=$A e2e_start "$PROGRAM" -root
copy=$E2E_PID
copy_err=$(last_err)
e2e_wait_drawn dialog-drawn 0 0 320 240 || e2e_fail "the copy draws nothing beside the dialog"
grep -q "Dialog" "$copy_err" || e2e_fail "the copy does not say that a dialog holds the lock"
inode=$(stat -c %i "$DATA")
kill -TERM "$dialog"
e2e_wait_exit "$dialog" 30
e2e_wait_until 30 grep -q "übernimmt" "$copy_err" || e2e_fail "the copy never took the dialog's lock"
kill -TERM "$copy"
e2e_wait_exit "$copy" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "the copy after the dialog: status $E2E_STATUS"
[ "$(stat -c %i "$DATA")" != "$inode" ] || e2e_fail "the copy after the dialog did not save"
echo "dialog closed: the copy took the lock and saved"

# 4. The lock file is a hard link to the user's notes.
notes="$HOME/notizen.txt"
echo "meine Notizen, nicht zu kürzen" >"$notes"
sum=$(sha256sum <"$notes")
rm -f "$LOCK"
ln "$notes" "$LOCK" || e2e_fail "no hard link"
e2e_start "$PROGRAM" /s
e2e_wait_exit "$E2E_PID" 30
[ "$E2E_STATUS" -eq 1 ] || e2e_fail "hard-linked lock: status $E2E_STATUS"
grep -q "harte Verknüpfung" "$(last_err)" || e2e_fail "hard-linked lock: $(cat "$(last_err)")"
[ "$(sha256sum <"$notes")" = "$sum" ] || e2e_fail "the notes were changed through the lock"
rm -f "$LOCK"
echo "hard-linked lock: refused, the notes stay"

# 5. Sixteen idle connections on the owner's socket, then a real second copy.
e2e_clear_window "$A"
B=$(e2e_host_window 320 0 320 240) || e2e_fail "no second stand-in window"
XSCREENSAVER_WINDOW=$A e2e_start "$PROGRAM" -root
owner=$E2E_PID
e2e_wait_until 30 test -S "$SOCK" || e2e_fail "the owner does not listen"
python3 - "$SOCK" >"$E2E_DIR/idle.log" 2>&1 <<'PY' &
import socket, sys, threading
idle = []
for _ in range(16):
    s = socket.socket(socket.AF_UNIX)
    s.connect(sys.argv[1])
    idle.append(s)
print("idle", len(idle), flush=True)
threading.Event().wait()
PY
E2E_PIDS+=("$!")
e2e_wait_until 30 grep -q "idle 16" "$E2E_DIR/idle.log" || e2e_fail "no idle connections"
XSCREENSAVER_WINDOW=$B e2e_start "$PROGRAM" -root
second=$E2E_PID
second_err=$(last_err)
e2e_wait_drawn second-drawn 320 0 320 240 || e2e_fail "the second window is not drawn"
! grep -q "ohne die Wolke zu speichern" "$second_err" ||
    e2e_fail "the idle connections kept the second copy out: $(cat "$second_err")"
kill -TERM "$second"
e2e_wait_exit "$second" 30
kill -TERM "$owner"
e2e_wait_exit "$owner" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "the owner: status $E2E_STATUS"
echo "idle connections: dropped, the second copy was taken"
e2e_done "e2e_lock_squat: ok"
