# Without any display, every mode that opens a window says so in German and ends with 1 (not
# with Qt's abort). Under a Wayland compositor the saver asks for full screen on each output:
# the compositor's own scene graph shows a view of it in the full-screen layer covering every
# output, on a headless compositor and on one with two outputs; a key ends the run, which
# saves its cloud.
source "$ORVEL_E2E_LIB"
e2e_init
prog=$1
obj="$E2E_DIR/cloud.dat"
e2e_write_settings "Datei=$obj" Anzahl=200 Zeit=10

# --- No display at all, or a DISPLAY that nobody answers.
dead=4711
while [ -e "/tmp/.X11-unix/X$dead" ]; do dead=$((dead + 1)); done
for display in "" ":$dead"; do
    for mode in /s /c /a; do
        if [ -n "$display" ]; then
            e2e_start env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$prog" "$mode"
        else
            e2e_start env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DISPLAY "$prog" "$mode"
        fi
        err="$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"
        e2e_wait_exit "$E2E_PID" 20
        [ "$E2E_STATUS" -eq 1 ] ||
            e2e_fail "$mode with DISPLAY='$display': exit status $E2E_STATUS, $(head -c 300 "$err")"
        grep -q '^OrvelBS: Keine Anzeige erreichbar: .*X-Server.*Wayland-Compositor' "$err" ||
            e2e_fail "$mode with DISPLAY='$display' says: $(cat "$err")"
        if grep -qi 'qt\.qpa\|Reinstalling\|platform plugin' "$err"; then
            e2e_fail "$mode with DISPLAY='$display': Qt's own text: $(cat "$err")"
        fi
    done
done
[ -e "$obj" ] && e2e_fail "a run without a display wrote the object file"

# --- Wayland.
# start_weston NAME ARGS...: a compositor on socket NAME in the runtime folder, with its debug
# interface (the scene graph) open; waits until the socket is there.
start_weston() {
    local name=$1 i
    shift
    weston --socket="$name" --debug --idle-time=0 "$@" >"$E2E_DIR/weston-$name.log" 2>&1 &
    E2E_PIDS+=($!)
    for ((i = 0; i < 200; i++)); do
        [ -S "$XDG_RUNTIME_DIR/$name" ] &&
            WAYLAND_DISPLAY=$name weston-debug scene-graph >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    cat "$E2E_DIR/weston-$name.log" >&2
    e2e_fail "weston $* did not come up"
}

# fullscreen_outputs NAME: prints one line per output, "OUTPUT yes" where a view of OrvelBS's
# top-level window lies in desktop-shell's full-screen layer and covers exactly that output.
fullscreen_outputs() {
    WAYLAND_DISPLAY=$1 weston-debug scene-graph 2>/dev/null | python3 -c '
import re, sys
outputs, covered = {}, set()
layer = view = None
for line in sys.stdin:
    s = line.strip()
    m = re.match(r"Output (\d+) .*:", s)
    if m:
        current = m.group(1)
        continue
    pos = re.match(r"position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", s)
    if pos and view is None and layer is None:
        outputs[current] = pos.groups()
        continue
    m = re.match(r"Layer \d+ \(pos (0x[0-9a-f]+)\):", s)
    if m:
        layer, view = m.group(1), None
        continue
    if s.startswith("View "):
        view = "role xdg_toplevel" in s and "top-level window \x27OrvelBS\x27" in s
        continue
    if pos and view and layer == "0xb0000000":
        covered.add(pos.groups())
for o, box in sorted(outputs.items()):
    print(o, "yes" if box in covered else "no")
'
}

# wait_fullscreen NAME OUTPUTS: waits until OUTPUTS outputs are each covered in full screen.
wait_fullscreen() {
    local i seen
    for ((i = 0; i < 200; i++)); do
        seen=$(fullscreen_outputs "$1")
        [ "$(grep -c ' yes$' <<<"$seen")" -eq "$2" ] && return 0
        sleep 0.1
    done
    WAYLAND_DISPLAY=$1 weston-debug scene-graph >"$E2E_DIR/scene-$1.txt" 2>&1
    e2e_fail "on weston $1 the saver is not full screen on $2 output(s): $seen
$(grep -A3 "OrvelBS'" "$E2E_DIR/scene-$1.txt")"
}

# A headless compositor, one output; the program finds it without being told the platform.
start_weston orvel-headless --backend=headless-backend.so --width=800 --height=600
e2e_start env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=orvel-headless "$prog" /s
pid=$E2E_PID
wait_fullscreen orvel-headless 1
kill -TERM "$pid"
e2e_wait_exit "$pid" 20
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "headless run ended with $E2E_STATUS"
[ -s "$obj" ] || e2e_fail "headless run saved no object file"

# Two outputs: weston inside an X server, which also lends it a keyboard.
e2e_start_xvfb 1600x600x24
start_weston orvel-two --backend=x11-backend.so --output-count=2 --width=640 --height=480
cp "$obj" "$E2E_DIR/before.dat"
e2e_start env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=orvel-two "$prog" /s
pid=$E2E_PID
wait_fullscreen orvel-two 2
# The key goes to the compositor's window through the X focus, the pointer stays where it is
# (a movement would be a stop request of its own).
wid=$(xwininfo -root -children | awk '/"Weston Compositor - screen0"/ {print $1; exit}')
[ -n "$wid" ] || e2e_fail "no window of the nested compositor"
xdotool windowfocus --sync "$wid"
xdotool key a
e2e_wait_exit "$pid" 20
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "two-output run ended on a key with $E2E_STATUS"
cmp -s "$obj" "$E2E_DIR/before.dat" && e2e_fail "the key's stop saved nothing"
grep -qi 'does not support' "$E2E_DIR"/run*.err && e2e_fail "Qt warned: $(cat "$E2E_DIR"/run*.err)"
e2e_done "e2e_wayland: ok"
