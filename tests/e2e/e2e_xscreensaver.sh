#!/bin/bash
# The xscreensaver daemon itself starts the saver, one copy per X screen, as a user of its own
# (the daemon starts no hacks for root). Each start of a copy is counted: a copy that ends is
# restarted by the daemon, so a count above one per screen is a restart loop.
# The daemon reads the lines exactly as the README shows them (its programs block and the
# choice of the one saver), in a file of its own otherwise fresh.
#   1. Two screens: the copy for ":N.1" hands its window to the owner on ":N.0"; both screens
#      show the same cloud; SIGTERM at deactivation saves it. Five activations in a row start
#      OrvelBS and nothing else (the daemon adds the system's hacks to the list, and would
#      otherwise pick one at random).
#   2. The settings dialog is open (started in the session, with XDG_RUNTIME_DIR) while the
#      daemon, started without it, activates: the copies meet the dialog's lock, draw their
#      screens on their own and write nothing.
#   3. A settings tool's preview runs with DISPLAY=":N" (here a window of the test's own) when
#      the daemon's copies come with ":N.0" and ":N.1": the preview owns the run and draws
#      into their windows too.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
PROGRAM=$(realpath "$1")
[ -x "$PROGRAM" ] || { echo "usage: $0 PATH_TO_OrvelBS" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || e2e_skip "the daemon needs a user of its own, and making one needs root"
command -v xscreensaver >/dev/null && command -v setpriv >/dev/null || e2e_skip "no xscreensaver"
e2e_init

# One user for every copy of this test on the machine, and one test at a time with it.
USER_NAME=orvel-e2e
exec 9>/tmp/orvel-e2e-user.lock
flock 9
id "$USER_NAME" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
        "$USER_NAME" || e2e_fail "cannot make the test user"
TUID=$(id -u "$USER_NAME")
SESSION=/run/user/$TUID
made_session=""
if [ ! -d "$SESSION" ]; then
    mkdir -p /run/user && mkdir -m 0700 "$SESSION" && made_session=1
fi
chown "$USER_NAME" "$SESSION" && chmod 0700 "$SESSION"
rm -f "$SESSION"/OrvelBS.*
cleanup_user() {
    local p
    for p in $(ps -o pid= -u "$USER_NAME"); do kill -KILL "$p" 2>/dev/null; done
    rm -f "$SESSION"/OrvelBS.*
    [ -n "$made_session" ] && rm -rf "$SESSION"
    e2e_cleanup
}
trap cleanup_user EXIT

chmod 0711 "$E2E_DIR"
UHOME="$E2E_DIR/user"
mkdir -p "$UHOME/.config/OrvelBS"
DATA="$UHOME/wolke.dat"
python3 - "$DATA" <<'PY'
import random, struct, sys
random.seed(11)
R = 1e11
with open(sys.argv[1], "wb") as f:
    for i in range(300):
        y, z = random.uniform(-0.6, 0.6) * R, random.uniform(-0.6, 0.6) * R
        f.write(struct.pack("<6d", 0, y, z, 0, 0, 0))
PY
printf '[Einstellungen]\nDatei=%s\nZeit=1E-30\nMasse=0\nrotieren=False\nLinien=False\nTheta=0\nPhi=0\n' \
    "$DATA" >"$UHOME/.config/OrvelBS/OrvelBS.conf"
STARTS="$UHOME/starts.log"
cat >"$UHOME/orvel-hack" <<EOS
#!/bin/sh
echo "\$DISPLAY" >>"$STARTS"
exec "$PROGRAM" "\$@"
EOS
chmod 0755 "$UHOME/orvel-hack"
# The daemon's own settings file: the README's lines (the saver started through the counting
# wrapper), and only what keeps the daemon from fading, locking or blanking on its own.
README="$(dirname "$0")/../../README.md"
{
    printf 'timeout:\t0:30:00\nlock:\t\tFalse\nfade:\t\tFalse\n'
    printf 'unfade:\t\tFalse\nsplash:\t\tFalse\ndpmsEnabled:\tFalse\n'
    python3 - "$README" "$UHOME/orvel-hack" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
blocks = [b for b in re.findall(r"^```[a-z]*\n(.*?)^```$", text, re.S | re.M) if "programs:" in b]
if not blocks:
    sys.exit("the README shows no programs: block")
print(blocks[0].replace(" OrvelBS -root", " " + sys.argv[2] + " -root"), end="")
PY
} >"$UHOME/.xscreensaver" || e2e_fail "no programs block in the README"
: >"$STARTS"
chown -R "$USER_NAME" "$UHOME"

fdfile="$E2E_DIR/displayfd"
E2E_FBDIR="$E2E_DIR/framebuffer"
mkdir -p "$E2E_FBDIR"
: >"$fdfile"
Xvfb -displayfd 3 -screen 0 640x480x24 -screen 1 640x480x24 -fbdir "$E2E_FBDIR" -nolisten tcp \
    -noreset 3>"$fdfile" >"$E2E_DIR/xvfb.log" 2>&1 &
E2E_XVFB_PID=$!
N=$(e2e_display_number "$fdfile" "$E2E_XVFB_PID")
[ -n "$N" ] || e2e_fail "Xvfb did not start"
export DISPLAY=":$N"
for ((i = 0; i < 200; i++)); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

# as_user [VAR=VALUE...] COMMAND...: run as the test user with a session's plain environment.
as_user() {
    setpriv --reuid="$USER_NAME" --regid="$USER_NAME" --init-groups \
        env -i HOME="$UHOME" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 DISPLAY=":$N" "$@"
}
DAEMON=""
start_daemon() { # [VAR=VALUE...]
    (exec setpriv --reuid="$USER_NAME" --regid="$USER_NAME" --init-groups env -i HOME="$UHOME" \
        PATH=/usr/bin:/bin LC_ALL=C.UTF-8 DISPLAY=":$N" "$@" xscreensaver -no-splash -verbose \
        >>"$E2E_DIR/daemon.log" 2>&1) &
    DAEMON=$!
    E2E_PIDS+=("$DAEMON")
    for ((i = 0; i < 100; i++)); do
        as_user xscreensaver-command -version >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    e2e_fail "the daemon does not answer"
}
stop_daemon() {
    kill -TERM "$DAEMON"
    wait "$DAEMON" 2>/dev/null
    for ((i = 0; i < 100; i++)); do
        pgrep -u "$USER_NAME" xscreensaver >/dev/null || return 0
        sleep 0.1
    done
    e2e_fail "the daemon's processes are still running: $(pgrep -a -u "$USER_NAME" xscreensaver)"
}

# Both screens show the same cloud (the labels' corner aside).
same_screens() {
    python3 - "$E2E_FBDIR" <<'PY'
import subprocess, sys
shots = []
for s in (0, 1):
    d = subprocess.run(["convert", f"xwd:{sys.argv[1]}/Xvfb_screen{s}", "-alpha", "off",
                        "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    shots.append([d[3 * (y * 640 + x):3 * (y * 640 + x) + 3]
                  for y in range(480) for x in range(640) if not (x < 260 and y < 120)])
lit = [sum(p != b"\0\0\0" for p in s) for s in shots]
diff = sum(p != q for p, q in zip(*shots))
print("lit", lit, "different", diff)
sys.exit(0 if min(lit) > 100 and diff == 0 else 1)
PY
}
# activate WHAT: the daemon blanks; both copies start once, both screens show the cloud, and
# a while later nobody was restarted.
activate() {
    : >"$STARTS"
    as_user xscreensaver-command -activate >/dev/null || e2e_fail "$1: no activation"
    for ((i = 0; i < 40; i++)); do
        [ "$(wc -l <"$STARTS")" -ge 2 ] && same_screens >"$E2E_DIR/same.log" 2>&1 && break
        sleep 0.5
    done
    same_screens >"$E2E_DIR/same.log" 2>&1 || e2e_fail "$1: the screens: $(tail -n 1 "$E2E_DIR/same.log")"
    sleep 3
    [ "$(sort "$STARTS" | tr '\n' ' ')" = ":$N.0 :$N.1 " ] ||
        e2e_fail "$1: the daemon started $(wc -l <"$STARTS") copies: $(sort "$STARTS" | uniq -c | tr '\n' ' ')"
}
deactivate() { # [PID of a copy the daemon did not start]
    local left
    as_user xscreensaver-command -deactivate >/dev/null
    for ((i = 0; i < 100; i++)); do
        left=$(pgrep -u "$USER_NAME" -x OrvelBS | grep -vx "${1:-none}")
        [ -z "$left" ] && return 0
        sleep 0.1
    done
    e2e_fail "the copies did not end at deactivation"
}

# forked_since LINE: the hacks that the daemon has started on a screen since that line of its
# log, one a line (not its helpers, which run on no window).
forked_since() {
    tail -n +"$1" "$E2E_DIR/daemon.log" | sed -n 's/.*: forked "\([^ "]*\).* on window .*/\1/p'
}
two_forked() { [ "$(forked_since "$1" | wc -l)" -ge 2 ]; }
two_started() { [ "$(wc -l <"$STARTS")" -ge 2 ]; }

# 1. Two screens, the daemon started in the session.
start_daemon XDG_RUNTIME_DIR="$SESSION"
inode=$(stat -c %i "$DATA")
activate "two screens"
deactivate
[ "$(stat -c %i "$DATA")" != "$inode" ] || e2e_fail "two screens: the cloud was not saved"
for round in 2 3 4 5; do
    mark=$(($(wc -l <"$E2E_DIR/daemon.log") + 1))
    : >"$STARTS"
    as_user xscreensaver-command -activate >/dev/null || e2e_fail "activation $round: refused"
    e2e_wait_until 30 two_forked "$mark" ||
        e2e_fail "activation $round: the daemon started $(forked_since "$mark" | tr '\n' ' ')"
    others=$(forked_since "$mark" | grep -vx "$UHOME/orvel-hack")
    [ -z "$others" ] || e2e_fail "activation $round started another hack: $others"
    e2e_wait_until 30 two_started || e2e_fail "activation $round: no OrvelBS"
    deactivate
done
stop_daemon

# 2. The dialog holds the lock; the daemon has no XDG_RUNTIME_DIR.
(exec setpriv --reuid="$USER_NAME" --regid="$USER_NAME" --init-groups env -i HOME="$UHOME" \
    PATH=/usr/bin:/bin LC_ALL=C.UTF-8 DISPLAY=":$N" XDG_RUNTIME_DIR="$SESSION" "$PROGRAM" /c \
    >"$E2E_DIR/dialog.log" 2>&1) &
DIALOG=$!
E2E_PIDS+=("$DIALOG")
e2e_wait_window Einstellungen 20 >/dev/null || e2e_fail "no settings dialog"
start_daemon
sum=$(md5sum <"$DATA")
activate "beside the dialog"
grep -q "Dialog" "$E2E_DIR/daemon.log" || e2e_fail "beside the dialog: no word in the daemon's log"
deactivate "$DIALOG"
[ "$(md5sum <"$DATA")" = "$sum" ] || e2e_fail "a copy wrote the object file while the dialog was open"
stop_daemon
kill -TERM "$DIALOG"

# 3. The preview (DISPLAY=":N") owns the run when the daemon's copies come.
wait "$DIALOG" 2>/dev/null
PREVIEW_WINDOW=$(e2e_host_window 0 0 200 150) || e2e_fail "no preview window"
(exec setpriv --reuid="$USER_NAME" --regid="$USER_NAME" --init-groups env -i HOME="$UHOME" \
    PATH=/usr/bin:/bin LC_ALL=C.UTF-8 DISPLAY=":$N" XDG_RUNTIME_DIR="$SESSION" "$PROGRAM" \
    -window-id "$PREVIEW_WINDOW" >"$E2E_DIR/preview.log" 2>&1) &
PREVIEW=$!
E2E_PIDS+=("$PREVIEW")
for ((i = 0; i < 100; i++)); do [ -S "$SESSION/OrvelBS.sock" ] && break; sleep 0.1; done
[ -S "$SESSION/OrvelBS.sock" ] || e2e_fail "the preview does not own the run"
start_daemon XDG_RUNTIME_DIR="$SESSION"
activate "beside the preview"
deactivate "$PREVIEW"
kill -0 "$PREVIEW" 2>/dev/null || e2e_fail "the preview ended: $(cat "$E2E_DIR/preview.log")"
stop_daemon
grep -q "OrvelBS" "$E2E_DIR/daemon.log" && grep "OrvelBS:" "$E2E_DIR/daemon.log" >&2
echo "e2e_xscreensaver: ok"
