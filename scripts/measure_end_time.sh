#!/usr/bin/env bash
# How long a run takes to end once it has written its object file: from the last write of
# the file (its modification time; the flush, the rename and the process's own end follow)
# to the moment the process has ended (the shell's wait returns), for a run in its own
# windows under Xvfb, in a daemon's window (-root with XSCREENSAVER_WINDOW) and under a
# headless Wayland compositor (weston), each stopped by SIGTERM, ROUNDS times (5).
#   scripts/measure_end_time.sh [ROUNDS]   (needs a built build/; ORVEL_PROGRAM=PATH for another)
cd "$(dirname "$0")/.."
source tests/e2e/lib.sh
program=${ORVEL_PROGRAM:-$PWD/build/src/OrvelBS}
rounds=${1:-5}
e2e_init
obj="$E2E_DIR/cloud.dat"
e2e_write_settings "Datei=$obj" Anzahl=200 Zeit=10
e2e_start_xvfb 1024x768x24
host=$(ORVEL_MAKE_WINDOW=$PWD/build/tests/orvel_make_window e2e_host_window 0 0 640 480) ||
    e2e_fail "no host window"
wayland=""
if command -v weston >/dev/null; then
    weston --socket=orvel-end --idle-time=0 --backend=headless-backend.so --width=800 \
        --height=600 >"$E2E_DIR/weston.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait_until 20 test -S "$XDG_RUNTIME_DIR/orvel-end" && wayland=orvel-end
fi

# measure NAME COMMAND...: ROUNDS runs of 2 s; prints each end time and the largest.
measure() {
    local name=$1 i pid t_end t_save times=() worst=0
    shift
    for ((i = 0; i < rounds; i++)); do
        rm -f "$obj"
        "$@" >"$E2E_DIR/out" 2>&1 &
        pid=$!
        sleep 2
        kill -TERM "$pid"
        wait "$pid"
        t_end=$(date +%s.%N)
        [ -s "$obj" ] || e2e_fail "$name: nothing saved: $(cat "$E2E_DIR/out")"
        t_save=$(stat -c %.9Y "$obj")
        times+=("$(awk -v a="$t_save" -v b="$t_end" 'BEGIN {printf "%.3f", b - a}')")
    done
    worst=$(printf '%s\n' "${times[@]}" | sort -n | tail -n 1)
    printf '%-16s %s s  (largest %s s)\n' "$name" "${times[*]}" "$worst"
}
echo "From the save to the end of the process, $rounds runs each:"
measure "own windows" "$program" /s
measure "daemon window" env XSCREENSAVER_WINDOW="$host" "$program" -root
if [ -n "$wayland" ]; then
    measure "Wayland" env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$wayland" "$program" /s
else
    echo "Wayland: no weston"
fi
