#!/bin/bash
# A runtime folder inside a folder that another user controls: that user can swap the folder
# for one of their own at any moment (rename with RENAME_EXCHANGE), between any check by name
# and the use. The saver does not use such a folder at all: every start takes its lock in the
# user's own cache folder, runs, and writes nothing into the other user's folders.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
PROGRAM=$1
[ -x "$PROGRAM" ] || { echo "usage: $0 PATH_TO_OrvelBS" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || e2e_skip "giving a folder to another user needs root"
e2e_init
e2e_start_xvfb 320x240x24
DATA="$E2E_DIR/wolke.dat"
printf '0 0 0 1 0 0\n1e9 0 0 0 1 0\n' | e2e_write_objects "$DATA"
e2e_write_settings "Datei=$DATA"

ATTACKER=65534
PARENT="$E2E_DIR/theirs"
mkdir -p "$PARENT/run" "$PARENT/decoy"
chmod 0755 "$PARENT"
chmod 0700 "$PARENT/run" # the user's own runtime folder, in the other user's folder
chown "$ATTACKER" "$PARENT" "$PARENT/decoy"
chmod 0777 "$PARENT/decoy"
export XDG_RUNTIME_DIR="$PARENT/run" XDG_CACHE_HOME="$E2E_DIR/cache"

# The other user's swapping, as fast as it goes.
python3 - "$PARENT/run" "$PARENT/decoy" <<'PY' &
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
a, b = (p.encode() for p in sys.argv[1:3])
AT_FDCWD, RENAME_EXCHANGE = -100, 2
while True:
    libc.renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE)
PY
E2E_PIDS+=($!)

SOCK="$XDG_CACHE_HOME/OrvelBS/OrvelBS.sock"
for round in $(seq 20); do
    e2e_start "$PROGRAM" -root
    for ((i = 0; i < 200; i++)); do
        [ -S "$SOCK" ] && break
        kill -0 "$E2E_PID" 2>/dev/null || break
        sleep 0.05
    done
    [ -S "$SOCK" ] || e2e_fail "start $round: no lock in the cache folder: $(cat "$E2E_DIR/run$((round - 1)).err")"
    kill -TERM "$E2E_PID"
    e2e_wait_exit "$E2E_PID" 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "start $round: exit status $E2E_STATUS"
done
left=$(find "$PARENT" -name 'OrvelBS*')
[ -z "$left" ] || e2e_fail "written into the other user's folders: $left"
echo "e2e_lock_swap: ok"
