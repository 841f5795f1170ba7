# Shared helpers for the whole-program tests. Source it ("source "$ORVEL_E2E_LIB""), then
# call e2e_init and e2e_start_xvfb. Every test gets its own temp HOME/XDG folders and its own
# X display, so tests can run in parallel (ctest -j).
#
# Functions return non-zero on trouble; e2e_fail ends the test. The library does not set -e:
# e2e_wait_exit returns the program's exit status.

E2E_DIR=""
E2E_PIDS=()
E2E_XVFB_PID=""
E2E_PID=""
E2E_STATUS=""
E2E_FBDIR=""
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_SKIP=77 # the tests' SKIP_RETURN_CODE

e2e_log() { echo "e2e: $*" >&2; }

# e2e_skip REASON: the whole test cannot run here; ctest counts it as skipped, not passed.
e2e_skip() {
    echo "SKIP: $*"
    exit "$E2E_SKIP"
}

# e2e_skip_case NAME REASON: one case cannot run here; the rest go on, and e2e_done then ends
# the test as skipped instead of passed.
E2E_SKIPPED=()
e2e_skip_case() {
    echo "SKIP $1: $2"
    E2E_SKIPPED+=("$1")
}

# e2e_done MESSAGE: the test's end: passed, or skipped when a case was.
e2e_done() {
    if [ ${#E2E_SKIPPED[@]} -gt 0 ]; then
        echo "$* (skipped: ${E2E_SKIPPED[*]})"
        exit "$E2E_SKIP"
    fi
    echo "$*"
    exit 0
}

e2e_fail() {
    echo "FAIL: $*" >&2
    local f
    for f in "$E2E_DIR"/run*.out "$E2E_DIR"/run*.err; do
        [ -s "$f" ] && { echo "--- $f" >&2; tail -n 40 "$f" >&2; }
    done
    exit 1
}

# e2e_ours PID: true when the process is alive and was started by this test (its environment
# names the test's folder). A process that ended long ago has its pid handed to some other
# process soon on a busy machine, often another test's, which must not be killed.
e2e_ours() {
    [ -n "$E2E_DIR" ] && [ -r "/proc/$1/environ" ] &&
        tr '\0' '\n' <"/proc/$1/environ" 2>/dev/null | grep -qF "$E2E_DIR"
}

# e2e_signal SIGNAL PID...: a signal to processes of this test that may have ended by now, as a
# correct program may have at that moment: one that has ended is left out, and so is whatever
# process has since been given its pid. (A process that must still run: check that first.)
e2e_signal() {
    local sig=$1 pid
    shift
    for pid in "$@"; do
        e2e_ours "$pid" && kill "-$sig" "$pid" 2>/dev/null
    done
    return 0
}

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}" $(cat "$E2E_DIR/host.pids" 2>/dev/null); do
        e2e_ours "$pid" && kill -KILL "$pid" 2>/dev/null
    done
    e2e_stop_xvfb
    if [ -n "$E2E_DIR" ] && [ -z "${E2E_KEEP:-}" ]; then
        chmod -R u+rwX "$E2E_DIR" 2>/dev/null
        rm -rf "$E2E_DIR"
    fi
}

# A private temp folder with HOME and the XDG folders inside it; everything is removed on exit
# (set E2E_KEEP=1 to keep it for a look).
e2e_init() {
    E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/orvel-e2e.XXXXXX") || { echo "FAIL: mktemp" >&2; exit 1; }
    export HOME="$E2E_DIR/home"
    export XDG_CONFIG_HOME="$E2E_DIR/config"
    export XDG_DATA_HOME="$E2E_DIR/data"
    export XDG_RUNTIME_DIR="$E2E_DIR/runtime"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    chmod 0700 "$XDG_RUNTIME_DIR"
    unset QT_QPA_PLATFORM
    # In a sanitizer build, leaks inside the system's X, D-Bus and font libraries are theirs.
    printf 'leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libX11.so\nleak:libxcb\n' \
        >"$E2E_DIR/lsan.supp"
    export LSAN_OPTIONS="suppressions=$E2E_DIR/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    export LC_ALL=C.UTF-8
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
}

# Starts Xvfb on a display number it picks itself (-displayfd), so parallel tests never
# collide, waits until it answers and exports DISPLAY.
# With ORVEL_E2E_WM set (e.g. openbox), that window manager runs on the display, so a test
# sees what a user of a desktop sees: managed, decorated and focused windows.
e2e_start_window_manager() {
    [ -n "${ORVEL_E2E_WM:-}" ] || return 0
    command -v "$ORVEL_E2E_WM" >/dev/null || e2e_fail "no window manager $ORVEL_E2E_WM"
    "$ORVEL_E2E_WM" >"$E2E_DIR/wm.log" 2>&1 &
    E2E_PIDS+=($!)
    local i
    for ((i = 0; i < 100; i++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    e2e_fail "window manager $ORVEL_E2E_WM did not come up"
}

# e2e_display_number FDFILE PID: the display number that the X server PID, started with
# -displayfd writing into FDFILE, writes there; waits up to 10 s, and prints nothing if the
# server ends or never writes it.
e2e_display_number() {
    local n="" i
    for ((i = 0; i < 200; i++)); do
        n=$(tr -dc '0-9' <"$1")
        [ -n "$n" ] && break
        kill -0 "$2" 2>/dev/null || break
        sleep 0.05
    done
    echo "$n"
}

# The server keeps its frame buffer in a file (-fbdir): what is on the screen, pixel for pixel.
# It lets in only clients that hold its cookie (exported as XAUTHORITY), so no other client
# on this machine can reach the display or send it keys. Extra arguments go to Xvfb (e.g. a
# second -screen).
e2e_start_xvfb() {
    local screen=${1:-1280x800x24} fdfile="$E2E_DIR/displayfd" n="" i cookie
    shift
    : >"$fdfile"
    E2E_FBDIR="$E2E_DIR/framebuffer"
    mkdir -p "$E2E_FBDIR"
    # The server takes every cookie of its file, whatever display it is written for; the
    # clients look for their display's, which is added once the server has picked its number.
    cookie=$(mcookie) || e2e_fail "mcookie"
    export XAUTHORITY="$E2E_DIR/xauthority"
    rm -f "$XAUTHORITY"
    xauth -q -f "$XAUTHORITY" add :0 . "$cookie" 2>/dev/null # (it says it makes the file)
    [ -s "$XAUTHORITY" ] || e2e_fail "xauth made no cookie file"
    Xvfb -displayfd 3 -screen 0 "$screen" "$@" -fbdir "$E2E_FBDIR" -auth "$XAUTHORITY" \
        -nolisten tcp -noreset 3>"$fdfile" >"$E2E_DIR/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    n=$(e2e_display_number "$fdfile" "$E2E_XVFB_PID")
    [ -n "$n" ] || { cat "$E2E_DIR/xvfb.log" >&2; e2e_fail "Xvfb did not start"; }
    export DISPLAY=":$n"
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" || e2e_fail "xauth"
    for ((i = 0; i < 200; i++)); do
        if xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
            XAUTHORITY=/dev/null xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 &&
                e2e_fail "the X server on $DISPLAY lets in clients without its cookie"
            e2e_start_window_manager
            return 0
        fi
        sleep 0.05
    done
    e2e_fail "Xvfb on $DISPLAY does not answer"
}

# e2e_xvfb_server NAME SCREEN...: one more X server for tests that need several, with these
# screens, a frame buffer file per screen and a cookie of its own (added to XAUTHORITY); sets
# the variables NAME (its display number) and NAME_FB (the frame buffer folder).
e2e_xvfb_server() {
    local name=$1 fdfile="$E2E_DIR/$1.fd" fb="$E2E_DIR/$1.fb" auth="$E2E_DIR/$1.xauth" n="" i
    local cookie args=()
    shift
    for ((i = 1; i <= $#; i++)); do args+=(-screen $((i - 1)) "${!i}"); done
    mkdir -p "$fb"
    : >"$fdfile"
    cookie=$(mcookie) || e2e_fail "mcookie"
    xauth -q -f "$auth" add :0 . "$cookie" 2>/dev/null
    Xvfb -displayfd 3 "${args[@]}" -fbdir "$fb" -auth "$auth" -nolisten tcp -noreset \
        3>"$fdfile" >"$E2E_DIR/$name.log" 2>&1 &
    E2E_PIDS+=($!)
    n=$(e2e_display_number "$fdfile" "$!")
    [ -n "$n" ] || e2e_fail "Xvfb $name did not start"
    export XAUTHORITY=${XAUTHORITY_E2E:-$E2E_DIR/xauthority}
    XAUTHORITY_E2E=$XAUTHORITY
    xauth -q -f "$XAUTHORITY" add ":$n" . "$cookie" 2>/dev/null
    e2e_wait_until 20 xdpyinfo -display ":$n" >/dev/null 2>&1 || e2e_fail "Xvfb $name does not answer"
    XAUTHORITY=/dev/null xdpyinfo -display ":$n" >/dev/null 2>&1 &&
        e2e_fail "the X server $name lets in clients without its cookie"
    printf -v "$name" %s "$n"
    printf -v "${name}_FB" %s "$fb"
}

# e2e_write_settings key=value ...: the settings file in QSettings INI form. Plain ASCII values
# only (no commas, quotes, backslashes or semicolons: those need QSettings' escaping).
e2e_write_settings() {
    local dir="$XDG_CONFIG_HOME/OrvelBS" kv
    mkdir -p "$dir"
    {
        echo "[Einstellungen]"
        for kv in "$@"; do echo "$kv"; done
    } >"$dir/OrvelBS.conf"
}

# Reads lines "x y z vx vy vz" from stdin and writes them as 48-byte little-endian records.
e2e_write_objects() {
    python3 -c '
import struct, sys
with open(sys.argv[1], "wb") as f:
    for line in sys.stdin:
        v = line.split()
        if v:
            f.write(struct.pack("<6d", *map(float, v)))
' "$1"
}

# Prints every record of an object file as "x y z vx vy vz" (a short last record padded
# with zero bytes, as the program reads it).
e2e_read_objects() {
    python3 -c '
import struct, sys
d = open(sys.argv[1], "rb").read()
if len(d) % 48:
    d += bytes(48 - len(d) % 48)
for i in range(0, len(d), 48):
    print(" ".join(repr(x) for x in struct.unpack_from("<6d", d, i)))
' "$1"
}

# e2e_start PROGRAM ARGS...: runs it in the background, output in $E2E_DIR/runN.{out,err};
# sets E2E_PID. Call it directly (not in $(...)), so the shell can wait for the process.
e2e_start() {
    local n=${#E2E_PIDS[@]}
    "$@" >"$E2E_DIR/run$n.out" 2>"$E2E_DIR/run$n.err" &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
}

# e2e_wait_window NAME [timeout seconds]: prints the id of the first visible window whose
# name is exactly NAME. The default bound is generous: it only ends a test that fails anyway.
e2e_wait_window() {
    local name=$1 timeout=${2:-60} id i
    for ((i = 0; i < timeout * 10; i++)); do
        id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# e2e_key_to WINDOW KEY...: presses and releases each key (xdotool's names) in that window,
# which may go away at the press: a program that ends, or closes a box, on a key destroys its
# window before the release is sent, and that is no failure. A press that does not reach the
# window is one (false). Check the window's owner afterwards (its end, its file), not the keys.
e2e_key_to() {
    local win=$1 key
    shift
    for key in "$@"; do
        xdotool keydown --window "$win" "$key" 2>/dev/null || return 1
        xdotool keyup --window "$win" "$key" 2>/dev/null && continue
        e2e_window_exists "$win" && return 1
        # The window went at the press. A press to the focused window went through XTEST,
        # so the server still holds the key down: it is let go there, as a hand lets go of
        # it (the server drops the release of a key that is not down).
        xdotool keyup "$key" 2>/dev/null
    done
    return 0
}

# e2e_window_exists ID: true while the X server knows that window.
e2e_window_exists() {
    xwininfo -id "$1" >/dev/null 2>&1
}

# e2e_window_size ID: prints "WIDTH HEIGHT".
e2e_window_size() {
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$WIDTH $HEIGHT"
}

# e2e_window_area ID: prints "X Y WIDTH HEIGHT" of the window's own area on the screen (inside
# any frame a window manager puts around it).
e2e_window_area() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}

# e2e_wait_exit PID TIMEOUT: waits for a process started by e2e_start; sets E2E_STATUS and
# returns its exit status. Ends the test when it is still running after TIMEOUT seconds.
e2e_wait_exit() {
    local pid=$1 timeout=$2 i
    for ((i = 0; i < timeout * 20; i++)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            E2E_STATUS=$?
            return "$E2E_STATUS"
        fi
        sleep 0.05
    done
    e2e_fail "process $pid still running after ${timeout}s"
}

# e2e_still_running PID SECONDS: true when the process is still alive after SECONDS.
e2e_still_running() {
    sleep "$2"
    kill -0 "$1" 2>/dev/null
}

# e2e_screenshot FILE [SCREEN]: the screen (0 unless given) as shown, read from the server's
# frame buffer. (xwd -root composes its image window by window when windows have colormaps of
# their own, as every Qt window has, and then leaves a window that lies wholly inside another
# one black.)
e2e_screenshot() {
    local screen=${2:-0}
    if [ -n "${E2E_FBDIR:-}" ] && [ -f "$E2E_FBDIR/Xvfb_screen$screen" ]; then
        convert "xwd:$E2E_FBDIR/Xvfb_screen$screen" "$1"
    else
        xwd -root -silent -display "$DISPLAY.$screen" | convert xwd:- "$1"
    fi
}

# e2e_pixel_count IMAGE R G B: how many pixels have exactly that colour.
e2e_pixel_count() {
    convert "$1" -alpha off -depth 8 rgb:- | python3 -c '
import sys
d = sys.stdin.buffer.read()
r, g, b = (int(x) for x in sys.argv[1:4])
t = bytes((r, g, b))
print(sum(1 for i in range(0, len(d) - 2, 3) if d[i:i + 3] == t))
' "$2" "$3" "$4"
}

# e2e_fresh_display [SCREEN]: ends this test's X server and starts a new one, so that no key or
# window of an earlier run in the test reaches the next one.
e2e_fresh_display() {
    e2e_stop_xvfb
    e2e_start_xvfb "$@"
}

# e2e_stop_xvfb: ends this test's X server (unless a case has already killed it).
e2e_stop_xvfb() {
    [ -n "$E2E_XVFB_PID" ] || return 0
    e2e_ours "$E2E_XVFB_PID" && kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=""
}

# e2e_wait_message_box [SCREEN_W SCREEN_H]: prints the id of a visible window "OrvelBS" smaller
# than the screen (1280 x 800 unless given), i.e. a message box rather than the saver.
e2e_wait_message_box() {
    local sw=${1:-1280} sh=${2:-800} i id w h
    for ((i = 0; i < 600; i++)); do
        for id in $(xdotool search --onlyvisible --name '^OrvelBS$' 2>/dev/null); do
            read -r w h <<<"$(e2e_window_size "$id")"
            if [ "$w" -lt "$sw" ] && [ "$h" -lt "$sh" ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

# e2e_host_window X Y W H: starts the stand-in daemon window ($ORVEL_MAKE_WINDOW) and prints
# its id once it is mapped (e2e_host_pid gives the helper's pid). Call it as
# HOST=$(e2e_host_window ...) only after e2e_start_xvfb; the helper is killed with the test's
# other processes.
e2e_host_window() {
    local out="$E2E_DIR/host.$RANDOM.out" i id
    "${ORVEL_MAKE_WINDOW:?ORVEL_MAKE_WINDOW names the window helper}" "$@" >"$out" 2>&1 &
    local pid=$!
    echo "$pid" >>"$E2E_DIR/host.pids"
    e2e_wait_file "$out" 30 || return 1
    id=$(head -n 1 "$out")
    [[ $id == 0x* ]] || { cat "$out" >&2; return 1; }
    echo "$id $pid" >>"$E2E_DIR/host.ids"
    echo "$id"
}

# e2e_host_pid ID: the pid of the stand-in daemon whose window is ID (from e2e_host_window).
e2e_host_pid() {
    awk -v id="$1" '$1 == id {print $2}' "$E2E_DIR/host.ids" 2>/dev/null | tail -n 1
}

# e2e_clear_window ID: paints the window black again (unmapped and mapped, so the server fills
# it with its background), so that no check reads what an earlier run drew there.
e2e_clear_window() {
    xdotool windowunmap --sync "$1" && xdotool windowmap --sync "$1" || return 1
    local X Y W H
    read -r X Y W H <<<"$(e2e_window_area "$1")"
    e2e_wait_until 10 e2e_region_black "$X" "$Y" "$W" "$H" ||
        e2e_fail "window $1 is not black after clearing it"
}

# e2e_region_black X Y W H: true when the screen shows only black in the rectangle.
e2e_region_black() {
    e2e_screenshot "$E2E_DIR/clear.png" &&
        [ "$(e2e_pixels nonblack "$E2E_DIR/clear.png" "$@")" = 0 ]
}

# e2e_now_ms: a monotonic-enough clock in milliseconds, for deadlines.
e2e_now_ms() {
    local t=${EPOCHREALTIME/./}
    echo $((t / 1000))
}

# e2e_wait_until TIMEOUT COMMAND...: runs COMMAND every 0.1 s until it succeeds; false when it
# has not after TIMEOUT seconds (fractions allowed). A busy machine only makes it take longer.
e2e_wait_until() {
    local timeout=$1 end
    shift
    end=$(($(e2e_now_ms) + $(awk -v t="$timeout" 'BEGIN {printf "%d", t * 1000}')))
    while :; do
        "$@" && return 0
        [ "$(e2e_now_ms)" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# e2e_ended PID: true when the process has ended.
e2e_ended() {
    ! kill -0 "$1" 2>/dev/null
}

# e2e_wait_file FILE [TIMEOUT]: waits until FILE exists and is not empty.
e2e_wait_file() {
    e2e_wait_until "${2:-30}" test -s "$1"
}

# e2e_pid_window PID [NAME]: prints the first visible window of that process (by _NET_WM_PID),
# with exactly that name if one is given; false when there is none.
e2e_pid_window() {
    local id ids
    ids=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null) || return 1
    for id in $ids; do
        if [ -z "${2:-}" ] || [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$2" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# e2e_wait_pid_window PID [NAME] [TIMEOUT]: waits for a visible window of that process (see
# e2e_pid_window) and prints its id; false at once when the process has ended.
e2e_wait_pid_window() {
    local pid=$1 name=${2:-} timeout=${3:-30} end
    end=$(($(e2e_now_ms) + timeout * 1000))
    while :; do
        e2e_pid_window "$pid" "$name" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        [ "$(e2e_now_ms)" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# e2e_watch_maps: from now on, every window that appears on the screen (a top-level window
# mapped by any client) is logged; e2e_mapped prints them.
E2E_MAPWATCH_PID=""
e2e_watch_maps() {
    [ -n "$E2E_MAPWATCH_PID" ] && kill "$E2E_MAPWATCH_PID" 2>/dev/null
    E2E_MAPLOG="$E2E_DIR/maps.$RANDOM.log"
    stdbuf -oL xev -root -event substructure -event property >"$E2E_MAPLOG" 2>&1 &
    E2E_MAPWATCH_PID=$!
    E2E_PIDS+=($!)
    # A property change of its own shows that the watcher listens.
    e2e_wait_until 20 e2e_watch_mark || e2e_fail "the window watcher does not start"
}
e2e_watch_mark() {
    xprop -root -f _ORVEL_E2E_MARK 8s -set _ORVEL_E2E_MARK "$RANDOM" 2>/dev/null
    grep -q _ORVEL_E2E_MARK "$E2E_MAPLOG"
}

# e2e_mapped: the ids of the windows mapped since e2e_watch_maps, one a line.
e2e_mapped() {
    awk '/^MapNotify event/ {m = 1; next} m && /window 0x/ {
        for (i = 1; i <= NF; i++) if ($i == "window") {w = $(i + 1); sub(",", "", w); print w}
        m = 0 }' "$E2E_MAPLOG"
}

# e2e_pixels CMD ARGS...: the screenshot reader (see helpers/pixels.py).
e2e_pixels() {
    python3 "$E2E_LIB_DIR/helpers/pixels.py" "$@"
}

# e2e_lit_pixels IMAGE [X Y W H]: lit pixels in the rectangle (the whole screen unless given)
# outside its labels' corner (the top-left 260 x 120).
e2e_lit_pixels() {
    e2e_pixels lit "$@"
}

# e2e_diff_pixels A B [X Y W H]: how many pixels of the rectangle differ between two shots.
e2e_diff_pixels() {
    e2e_pixels diff "$@"
}

# e2e_wait_cloud NAME TIMEOUT X Y W H [OPTIONS]: screenshots ($E2E_DIR/NAME.png) until the
# rectangle shows the saver's cloud (helpers/pixels.py cloud, with its OPTIONS). Returns 0 when
# it does, 1 at once on a pixel that must not be there, 3 when it does not show in time.
e2e_wait_cloud() {
    local name=$1 timeout=$2 end rc
    shift 2
    end=$(($(e2e_now_ms) + timeout * 1000))
    while :; do
        e2e_screenshot "$E2E_DIR/$name.png"
        e2e_pixels cloud "$E2E_DIR/$name.png" "$@" >"$E2E_DIR/$name.cloud"
        rc=$?
        [ $rc = 3 ] || break
        [ "$(e2e_now_ms)" -lt "$end" ] || break
        sleep 0.2
    done
    cat "$E2E_DIR/$name.cloud" >&2
    return $rc
}

# e2e_wait_lit NAME MIN [X Y W H]: screenshots ($E2E_DIR/NAME.png) until more than MIN pixels
# of the rectangle (outside its labels' corner) are lit: a frame has been drawn. 30 s at most
# (E2E_WAIT_DRAWN seconds if set).
e2e_wait_lit() {
    local name=$1 min=$2
    shift 2
    e2e_wait_until "${E2E_WAIT_DRAWN:-30}" e2e_shot_lit "$name" "$min" "$@"
}
e2e_shot_lit() {
    local name=$1 min=$2
    shift 2
    e2e_screenshot "$E2E_DIR/$name.png" &&
        [ "$(e2e_lit_pixels "$E2E_DIR/$name.png" "$@")" -gt "$min" ]
}

# e2e_wait_drawn NAME X Y W H: screenshots ($E2E_DIR/NAME.png) until anything shows in the
# rectangle (a black window that a run draws into: its first frame); 30 s at most
# (E2E_WAIT_DRAWN).
e2e_wait_drawn() {
    local name=$1
    shift
    e2e_wait_until "${E2E_WAIT_DRAWN:-30}" e2e_shot_drawn "$name" "$@"
}
e2e_shot_drawn() {
    local name=$1
    shift
    e2e_screenshot "$E2E_DIR/$name.png" &&
        [ "$(e2e_pixels nonblack "$E2E_DIR/$name.png" "$@")" -gt 0 ]
}

# e2e_wait_frames N [X Y W H]: waits until the frame number in the labels' corner (the
# rectangle; the top-left 260 x 120 of the screen unless given) has changed N times: N more
# frames drawn, and the run has passed through its events in between. 30 s at most for each.
e2e_wait_frames() {
    local n=$1 i
    shift
    [ $# -gt 0 ] || set -- 0 0 260 120
    e2e_screenshot "$E2E_DIR/frame.png" || return 1
    for ((i = 0; i < n; i++)); do
        e2e_wait_change "$E2E_DIR/frame.png" frame-next "$@" || return 1
        mv "$E2E_DIR/frame-next.png" "$E2E_DIR/frame.png"
    done
}

# e2e_wait_change REF NAME [X Y W H [MIN]]: screenshots ($E2E_DIR/NAME.png) until more than MIN
# (0) pixels of the rectangle differ from the screenshot REF; 30 s at most (E2E_WAIT_DRAWN).
e2e_wait_change() {
    local ref=$1 name=$2
    shift 2
    e2e_wait_until "${E2E_WAIT_DRAWN:-30}" e2e_shot_differs "$ref" "$name" "$@"
}
e2e_shot_differs() {
    local ref=$1 name=$2 min=${7:-0}
    shift 2
    e2e_screenshot "$E2E_DIR/$name.png" &&
        [ "$(e2e_diff_pixels "$ref" "$E2E_DIR/$name.png" "${@:1:4}")" -gt "$min" ]
}
