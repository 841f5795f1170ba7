#!/bin/bash
# The hosts' run options in a stand-in daemon window: each changes what the run does, none is
# written to the settings file. The paced hack leaves the CPU alone (at N = 100 with the
# default delay, less than a quarter of one core over 5 s, from /proc: a generous bound, not a
# speed figure), and a copy started right after SIGTERM to the previous one (N = 20000, still
# saving) waits for it and draws.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
PROGRAM=$1
[ -x "$PROGRAM" ] || { echo "usage: $0 PATH_TO_OrvelBS" >&2; exit 2; }
e2e_init
e2e_start_xvfb 640x480x24
HOST=$(e2e_host_window 0 0 400 300) || e2e_fail "the helper made no window"
export XSCREENSAVER_WINDOW=$HOST
DATA="$E2E_DIR/wolke.dat"
CONF="$XDG_CONFIG_HOME/OrvelBS/OrvelBS.conf"

# start_drawn NAME ARGS...: a run in the host window, black beforehand; returns once the run
# has drawn its first frame there (its screenshot in NAME.png), with the run's pid in $pid.
start_drawn() {
    local name=$1
    shift
    e2e_clear_window "$HOST"
    e2e_start "$PROGRAM" -root "$@"
    pid=$E2E_PID
    e2e_wait_drawn "$name" 0 0 400 300 ||
        e2e_fail "'$*' drew nothing: $(cat "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err")"
}

# stop PID WHAT: SIGTERM to a run that must still be going; it ends with 0.
stop() {
    kill -0 "$1" 2>/dev/null || e2e_fail "'$2' ended early: $(cat "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err")"
    stopped_ms=$(e2e_now_ms)
    kill -TERM "$1"
    e2e_wait_exit "$1" 60
    [ "$E2E_STATUS" = 0 ] || e2e_fail "'$2': exit status $E2E_STATUS"
}

# run_for SECONDS ARGS...: a run in the host window held SECONDS after its first frame, ended
# by SIGTERM; the settings file must come out as it went in.
run_for() {
    local seconds=$1 sum
    shift
    sum=$(md5sum <"$CONF")
    start_drawn run "$@"
    sleep "$seconds"
    stop "$pid" "$*"
    [ "$(md5sum <"$CONF")" = "$sum" ] || e2e_fail "'$*' wrote to the settings file"
}

# records PYTHON_CONDITION WHAT: every saved record (x y z vx vy vz, n = their number) holds.
records() {
    e2e_read_objects "$DATA" | python3 -c '
import math, sys
rows = [list(map(float, l.split())) for l in sys.stdin if l.strip()]
n = len(rows)
ok = eval(sys.argv[1], {"math": math, "rows": rows, "n": n})
sys.exit(0 if ok else 1)' "$1" || e2e_fail "$2: the saved cloud does not show it"
}

# Values that only a new cloud uses: no object file before each run.
e2e_write_settings "Datei=$DATA" "Anzahl=100" "Masse=5E+25" "Radius=1E+09" "Lambda=1" \
    "Zeit=1E-30" "rotieren=False" "Linien=False"
rm -f "$DATA"; run_for 1 -count 50
records "n == 50" "-count 50"
rm -f "$DATA"; run_for 1 -count 10 -radius 1e11
records "n == 10 and all(abs(math.hypot(*r[:3]) / 1e11 - 1) < 1e-9 for r in rows)" "-radius 1e11"
rm -f "$DATA"; run_for 1 -count 10
records "all(math.hypot(*r[3:]) > 1e3 for r in rows)" "the stored Lambda=1"
rm -f "$DATA"; run_for 1 -count 10 -lambda 0
records "all(math.hypot(*r[3:]) < 1 for r in rows)" "-lambda 0"

# Values every run uses: two bodies at rest 2e9 m apart, stored without mass.
pair() { printf -- '-1e9 0 0 0 0 0\n1e9 0 0 0 0 0\n' | e2e_write_objects "$DATA"; }
e2e_write_settings "Datei=$DATA" "Masse=0" "Zeit=1" "rotieren=False" "Linien=False"
pair; run_for 1
records "rows[0][0] == -1e9 and rows[1][0] == 1e9" "Masse=0 (nothing moves)"
pair; run_for 1 -mass 5e25
records "rows[0][0] > -1e9 and rows[1][0] < 1e9" "-mass 5e25"
pair; run_for 1 -mass 5e25 -timestep 0
records "rows[0][0] == -1e9 and rows[1][0] == 1e9" "-timestep 0"
# -delay paces: with 0.25 s a frame, the run steps at most once per 0.25 s from its start to
# the signal, whenever a busy machine lets the test see its first frame (body 0 moves 1 m
# each step; the frame under way when the signal comes may finish).
printf '0 0 0 1000 0 0\n1e9 0 0 0 0 0\n' | e2e_write_objects "$DATA"
e2e_write_settings "Datei=$DATA" "Masse=0" "Zeit=0.001" "rotieren=False" "Linien=False"
started_ms=$(e2e_now_ms)
run_for 1.5 -delay 250000
most=$(((stopped_ms - started_ms) / 250 + 2))
records "1 <= round(rows[0][0]) <= $most" "-delay 250000 (at most $most steps)"

# What the window shows: lit pixels outside the labels' corner of the 400 x 300 window.
lit() { e2e_lit_pixels "$1" 0 0 400 300; }
shot() { # NAME ARGS...: a screenshot of the window once the run has drawn
    local name=$1
    shift
    start_drawn "$name" "$@"
    stop "$pid" "$*"
}
python3 - "$DATA" <<'PY'
import random, struct, sys
random.seed(7)
with open(sys.argv[1], "wb") as f:
    for i in range(200):
        p = [random.uniform(-0.6e11, 0.6e11) for _ in range(3)]
        v = [random.uniform(-1e8, 1e8) for _ in range(3)]
        f.write(struct.pack("<6d", *p, *v))
PY
e2e_write_settings "Datei=$DATA" "Masse=0" "Zeit=1E-30" "rotieren=False" "Linien=False" \
    "Theta=0" "Phi=0"
shot points
shot lines -lines
[ "$(lit "$E2E_DIR/lines.png")" -gt $((3 * $(lit "$E2E_DIR/points.png"))) ] ||
    e2e_fail "-lines draws no lines ($(lit "$E2E_DIR/lines.png") against $(lit "$E2E_DIR/points.png") lit pixels)"
shot turned -theta 90 -phi 30
[ "$(e2e_diff_pixels "$E2E_DIR/points.png" "$E2E_DIR/turned.png" 0 0 400 300)" -gt 100 ] ||
    e2e_fail "-theta/-phi do not turn the view"
# -fps: the rate in the bottom-left corner, where nothing shows without it.
corner() { e2e_pixels white "$1" 0 260 200 40; } # IMAGE: white pixels in the bottom-left 200 x 40
rate_shown() { e2e_screenshot "$E2E_DIR/rate.png" && [ "$(corner "$E2E_DIR/rate.png")" -gt 30 ]; }
start_drawn rate-first -fps
e2e_wait_until 60 rate_shown || e2e_fail "-fps shows no rate"
stop "$pid" -fps
[ "$(corner "$E2E_DIR/points.png")" = 0 ] || e2e_fail "a rate shows without -fps"
# -rotate turns a still cloud from frame to frame; -no-rotate keeps it. The frame number in
# the labels' corner shows that frames were drawn between the two looks.
for mode in rotate no-rotate; do
    start_drawn "$mode-1" "-$mode" -delay 50000
    sleep 0.5
    e2e_wait_change "$E2E_DIR/$mode-1.png" "$mode-2" 0 0 260 120 ||
        e2e_fail "-$mode: no frame drawn after the first"
    stop "$pid" "-$mode"
    e2e_diff_pixels "$E2E_DIR/$mode-1.png" "$E2E_DIR/$mode-2.png" 260 120 140 180 >"$E2E_DIR/$mode.diff"
done
[ "$(cat "$E2E_DIR/rotate.diff")" -gt 0 ] || e2e_fail "-rotate does not turn the view"
[ "$(cat "$E2E_DIR/no-rotate.diff")" = 0 ] || e2e_fail "-no-rotate turns the view"

# The paced hack at N = 100 with the default delay: CPU time from /proc over 5 s.
e2e_write_settings "Datei=$DATA" "Anzahl=100" "Masse=5E+25" "Radius=1E+11" "Zeit=1" \
    "rotieren=True" "Linien=True"
rm -f "$DATA"
start_drawn paced
c0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
sleep 5
c1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
hz=$(getconf CLK_TCK)
e2e_log "paced hack at N = 100: $((c1 - c0)) ticks of $hz per second over 5 s"
[ $((c1 - c0)) -lt $((5 * hz / 4)) ] || e2e_fail "the paced hack used $((c1 - c0)) ticks in 5 s"
stop "$pid" paced

# Restart as a daemon cycles its hacks: SIGTERM, and the next copy at once.
e2e_write_settings "Datei=$DATA" "Anzahl=20000" "Masse=5E+25" "Radius=1E+11" "Zeit=1" \
    "rotieren=True" "Linien=False"
rm -f "$DATA"
start_drawn first
old=$pid
kill -TERM "$old"
e2e_start "$PROGRAM" -root
new=$E2E_PID
e2e_wait_exit "$old" 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "the first copy: exit status $E2E_STATUS"
# The next copy draws (what shows changes from the first copy's last frame), and goes on: the
# turning view changes the window from one look to the next.
e2e_screenshot "$E2E_DIR/last-of-first.png"
E2E_WAIT_DRAWN=60 e2e_wait_change "$E2E_DIR/last-of-first.png" next-1 0 0 400 300 100 ||
    e2e_fail "the next copy does not draw: $(cat "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err")"
e2e_wait_change "$E2E_DIR/next-1.png" next-2 0 0 400 300 100 || e2e_fail "the next copy draws only once"
stop "$new" "the next copy"
[ "$(stat -c %s "$DATA")" = $((20000 * 48)) ] || e2e_fail "the next copy did not save"
echo "e2e_hack_options: ok"
