# The saver comes up full screen on a prepared object file, survives the first mouse movement
# and Shift alone, ends on a key press and, in a second run, on the next real movement; each
# run exits 0 and leaves an evolved file of the same size.
source "$ORVEL_E2E_LIB"
e2e_init
e2e_start_xvfb 1280x800x24
prog=$1
obj="$E2E_DIR/cloud.dat"

python3 -c '
import random
random.seed(5)
for i in range(40):
    print(*[random.uniform(-1e9, 1e9) for _ in range(3)], *[random.uniform(-1e3, 1e3) for _ in range(3)])
' | e2e_write_objects "$obj"
size=$(stat -c %s "$obj")
[ "$size" -eq $((40 * 48)) ] || e2e_fail "prepared file has $size bytes"
e2e_write_settings "Datei=$obj" Zeit=10 Masse=5E+25 rotieren=False Linien=False

check_evolved() { # previous copy
    [ "$(stat -c %s "$obj")" -eq "$size" ] || e2e_fail "object file changed size"
    cmp -s "$1" "$obj" && e2e_fail "object file did not change"
    e2e_read_objects "$obj" | python3 -c '
import math, sys
for line in sys.stdin:
    if not all(math.isfinite(float(v)) for v in line.split()): sys.exit("non-finite record: " + line)
' || e2e_fail "object file holds non-finite values"
}

# drawn: the screen shows a frame: black but for the cloud's points and the labels.
drawn() {
    e2e_screenshot "$E2E_DIR/run1.png"
    e2e_pixels cloud "$E2E_DIR/run1.png" 0 0 1280 800 --any-colour --min 0,0,0,20 --min-lit 1 \
        >"$E2E_DIR/run1.cloud" &&
        [ "$(e2e_pixels nonblack "$E2E_DIR/run1.png")" -lt $((1280 * 800 / 10)) ]
}

# Run 1: a key press ends it.
cp "$obj" "$E2E_DIR/before1.dat"
e2e_start "$prog" /s
pid=$E2E_PID
id=$(e2e_wait_pid_window "$pid" OrvelBS) || e2e_fail "no saver window"
[ "$(e2e_window_size "$id")" = "1280 800" ] || e2e_fail "saver window is $(e2e_window_size "$id")"
e2e_wait_until 30 drawn ||
    e2e_fail "the screen does not show a frame: $(cat "$E2E_DIR/run1.cloud"), $(e2e_pixels nonblack "$E2E_DIR/run1.png") pixels not black"
# Two more frames after each input: the saver has seen it.
xdotool mousemove 200 200
e2e_wait_frames 2 || e2e_fail "no frames after the first mouse movement"
kill -0 "$pid" 2>/dev/null || e2e_fail "the first mouse movement ended the saver"
xdotool key shift
xdotool key Left
e2e_wait_frames 2 || e2e_fail "no frames after Shift and an arrow key"
kill -0 "$pid" 2>/dev/null || e2e_fail "Shift or an arrow key ended the saver"
xdotool key a
e2e_wait_exit "$pid" 20
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "run 1 exit status $E2E_STATUS"
check_evolved "$E2E_DIR/before1.dat"

# Run 2: continues from the file; the second real movement ends it.
cp "$obj" "$E2E_DIR/before2.dat"
e2e_start "$prog" /s
pid=$E2E_PID
e2e_wait_pid_window "$pid" OrvelBS >/dev/null || e2e_fail "no saver window in run 2"
e2e_wait_frames 1 || e2e_fail "run 2 draws no frame"
xdotool mousemove 300 300
e2e_wait_frames 2 || e2e_fail "no frames after the first mouse movement of run 2"
kill -0 "$pid" 2>/dev/null || e2e_fail "the first mouse movement ended run 2"
xdotool mousemove 500 420
e2e_wait_exit "$pid" 20
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "run 2 exit status $E2E_STATUS"
check_evolved "$E2E_DIR/before2.dat"
echo "ok"
