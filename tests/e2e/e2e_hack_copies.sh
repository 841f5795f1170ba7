#!/bin/bash
# A host that starts one copy per monitor: two stand-in daemon windows, two copies. The first
# owns the run and draws the same cloud into both windows; SIGTERM to both saves once; SIGTERM
# to the owner alone lets the other take the lock over, load the saved cloud and go on.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
PROGRAM=$1
[ -x "$PROGRAM" ] || { echo "usage: $0 PATH_TO_OrvelBS" >&2; exit 2; }
e2e_init
e2e_start_xvfb 800x600x24

A=$(e2e_host_window 0 0 320 240) && B=$(e2e_host_window 400 300 320 240) || e2e_fail "no stand-in windows"

# A still cloud but for body 0, which moves 1 m per frame: its saved X counts the frames.
DATA="$E2E_DIR/wolke.dat"
python3 - "$DATA" <<'PY'
import random, struct, sys
random.seed(11)
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<6d", 0, 0, 0, 1000, 0, 0))
    for i in range(300):
        f.write(struct.pack("<6d", *[random.uniform(-0.7e11, 0.7e11) for _ in range(3)], 0, 0, 0))
PY
e2e_write_settings "Datei=$DATA" "Zeit=0.001" "Masse=0" "rotieren=False" "Linien=False" \
    "Theta=0" "Phi=0"
frames() { python3 -c 'import struct, sys; print(int(struct.unpack_from("<d", open(sys.argv[1], "rb").read())[0]))' "$DATA"; }

# saves SECONDS: counts the renames onto the object file (each save is one) in that time.
saves() {
    python3 - "$E2E_DIR" "$(basename "$DATA")" "$1" <<'PY'
import ctypes, os, select, struct, sys, time
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init()
libc.inotify_add_watch(fd, sys.argv[1].encode(), 0x80)  # IN_MOVED_TO
print("watching", flush=True)
end, count = time.time() + float(sys.argv[3]), 0
while time.time() < end:
    if select.select([fd], [], [], 0.1)[0]:
        buf = os.read(fd, 4096)
        i = 0
        while i < len(buf):
            _, _, _, n = struct.unpack_from("iIII", buf, i)
            name = buf[i + 16:i + 16 + n].rstrip(b"\0").decode()
            count += name == sys.argv[2]
            i += 16 + n
print(count)
PY
}

# same IMAGE: the two windows show the same picture (the labels' corner aside) and a cloud.
same() {
    e2e_pixels cloud "$1" 0 0 320 240 --any-colour --min 0,0,0,0 --min-lit 50 \
        --points "$E2E_DIR/a.points" >/dev/null &&
        e2e_pixels cloud "$1" 400 300 320 240 --any-colour --min 0,0,0,0 --min-lit 50 \
            --points "$E2E_DIR/b.points" >/dev/null &&
        cmp -s "$E2E_DIR/a.points" "$E2E_DIR/b.points"
}
pair_same() { e2e_screenshot "$E2E_DIR/pair.png" && same "$E2E_DIR/pair.png"; }

# Both windows black, the owner drawing into the first, then the second copy: it hands its
# window to the owner, which draws the same cloud into both.
start_pair() {
    e2e_clear_window "$A"
    e2e_clear_window "$B"
    XSCREENSAVER_WINDOW=$A e2e_start "$PROGRAM" -root
    OWNER=$E2E_PID
    e2e_wait_drawn owner 0 0 320 240 || e2e_fail "the first copy does not draw"
    XSCREENSAVER_WINDOW=$B e2e_start "$PROGRAM" -root
    SECOND=$E2E_PID
    SECOND_ERR="$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"
    e2e_wait_until 30 pair_same ||
        e2e_fail "the two windows do not show the same cloud ($(wc -l <"$E2E_DIR/a.points") and $(wc -l <"$E2E_DIR/b.points") points)"
    kill -0 "$SECOND" 2>/dev/null || e2e_fail "the second copy ended: $(cat "$SECOND_ERR")"
}

# SIGTERM to both, as a daemon that blanks no more: one save, both end with 0.
start_pair
saves 4 >"$E2E_DIR/saves" &
watcher=$!
e2e_wait_until 30 grep -q watching "$E2E_DIR/saves" || e2e_fail "the save watcher does not start"
kill -TERM "$OWNER" "$SECOND"
e2e_wait_exit "$OWNER" 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "owner: exit status $E2E_STATUS"
e2e_wait_exit "$SECOND" 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "second copy: exit status $E2E_STATUS"
wait "$watcher"
[ "$(tail -n 1 "$E2E_DIR/saves")" = 1 ] || e2e_fail "$(tail -n 1 "$E2E_DIR/saves") saves, not one"
[ ! -s "$SECOND_ERR" ] || e2e_fail "second copy: $(cat "$SECOND_ERR")"

# SIGTERM to the owner alone: the second copy takes over from the saved cloud.
start_pair
kill -TERM "$OWNER"
e2e_wait_exit "$OWNER" 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "owner alone: exit status $E2E_STATUS"
by_owner=$(frames)
# It draws into its own window: the frame counter there moves on from the owner's last frame.
e2e_screenshot "$E2E_DIR/taken-0.png"
E2E_WAIT_DRAWN=60 e2e_wait_change "$E2E_DIR/taken-0.png" taken-1 400 300 200 60 ||
    e2e_fail "the second copy does not draw after taking over: $(cat "$SECOND_ERR")"
e2e_wait_change "$E2E_DIR/taken-1.png" taken-2 400 300 200 60 ||
    e2e_fail "the second copy draws only once after taking over"
kill -0 "$SECOND" 2>/dev/null || e2e_fail "the second copy did not take over: $(cat "$SECOND_ERR")"
kill -TERM "$SECOND"
e2e_wait_exit "$SECOND" 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "second copy after taking over: exit status $E2E_STATUS"
after=$(frames)
e2e_log "frames: $by_owner by the owner, $after after the second copy"
[ "$after" -gt "$by_owner" ] || e2e_fail "the second copy did not go on from the saved cloud"
echo "e2e_hack_copies: ok"
