#!/bin/bash
# Hostile peers on the owner's handoff socket (any program of the same user may connect): an
# endless line, a stream of lines whose answers are never read, and a thousand idle
# connections. The owner drops what is no request, goes on drawing frames, ends at SIGTERM
# and saves.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
PROGRAM=$1
[ -x "$PROGRAM" ] || { echo "usage: $0 PATH_TO_OrvelBS" >&2; exit 2; }
e2e_init
e2e_start_xvfb 640x480x24
A=$(e2e_host_window 0 0 320 240) || e2e_fail "no stand-in window"

# A still cloud but for body 0, which moves 1 m per frame: its saved X counts the frames.
DATA="$E2E_DIR/wolke.dat"
python3 - "$DATA" <<'PY'
import random, struct, sys
random.seed(5)
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<6d", 0, 0, 0, 1000, 0, 0))
    for i in range(200):
        f.write(struct.pack("<6d", *[random.uniform(-0.7e11, 0.7e11) for _ in range(3)], 0, 0, 0))
PY
e2e_write_settings "Datei=$DATA" "Zeit=0.001" "Masse=0" "rotieren=False" "Linien=False"
SOCK="$XDG_RUNTIME_DIR/OrvelBS.sock"

XSCREENSAVER_WINDOW=$A e2e_start "$PROGRAM" -root
OWNER=$E2E_PID
for ((i = 0; i < 100; i++)); do [ -S "$SOCK" ] && break; sleep 0.1; done
[ -S "$SOCK" ] || e2e_fail "the owner does not listen"

# The red team's flood, as they ran it: the owner drops it after the first line's worth.
timeout 20 python3 -c "import socket,os;s=socket.socket(1);s.connect(os.environ['XDG_RUNTIME_DIR']+'/OrvelBS.sock');[s.sendall(b'A'*65536) for _ in iter(int,1)]" \
    2>"$E2E_DIR/flood.err"
rc=$?
[ $rc != 124 ] || e2e_fail "the owner kept taking an endless line"
grep -Eq "BrokenPipe|ConnectionReset" "$E2E_DIR/flood.err" || e2e_fail "flood: $(cat "$E2E_DIR/flood.err")"

# Now all at once, and kept up: endless lines (reconnecting when dropped), requests whose
# answers are never read, and a thousand idle connections.
python3 - "$SOCK" >"$E2E_DIR/hostile.log" 2>&1 <<'PY' &
import os, socket, sys, threading
path = sys.argv[1]
def endless():
    while True:
        try:
            s = socket.socket(socket.AF_UNIX); s.connect(path)
            while True: s.sendall(b"A" * 65536)
        except OSError:
            pass
def unread():
    while True:
        try:
            s = socket.socket(socket.AF_UNIX); s.connect(path)
            while True: s.sendall(b"RELEASE\nHALLO\n" * 4096)
        except OSError:
            pass
idle = []
for _ in range(1010):
    try:
        s = socket.socket(socket.AF_UNIX); s.setblocking(False); s.connect(path); idle.append(s)
    except OSError:
        pass
print("idle", len(idle), flush=True)
for f in (endless, endless, unread):
    threading.Thread(target=f, daemon=True).start()
threading.Event().wait()
PY
HOSTILE=$!
E2E_PIDS+=("$HOSTILE")
for ((i = 0; i < 100; i++)); do grep -q idle "$E2E_DIR/hostile.log" && break; sleep 0.1; done

# Frames go on meanwhile: the frame counter changes.
e2e_screenshot "$E2E_DIR/during-1.png"
e2e_wait_change "$E2E_DIR/during-1.png" during-2 0 0 200 60 || e2e_fail "no frame drawn during the flood"
e2e_log "owner during the flood: $(grep VmRSS /proc/$OWNER/status), $(ls /proc/$OWNER/fd | wc -l) descriptors"

inode=$(stat -c %i "$DATA")
kill -TERM "$OWNER"
e2e_wait_exit "$OWNER" 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "owner under the flood: exit status $E2E_STATUS"
[ "$(stat -c %i "$DATA")" != "$inode" ] || e2e_fail "the table was not saved"
frames=$(python3 -c 'import struct, sys; print(int(struct.unpack_from("<d", open(sys.argv[1], "rb").read())[0]))' "$DATA")
e2e_log "frames saved: $frames"
[ "$frames" -gt 0 ] || e2e_fail "no frames in the saved table"
echo "e2e_handoff_flood: ok"
