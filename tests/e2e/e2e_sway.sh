#!/bin/bash
# The saver with a password under sway, a compositor that shows nothing above a full-screen
# window but what belongs to it and gives a window that opens under one no focus. sway runs
# only as a user who is not root: as the xscreensaver test's user, in a window of the test's X
# server (its pointer's image is the one the X server shows), with keys typed by wtype (they
# go wherever sway has put the keyboard focus, as a user's would).
#   1. The password is set with "OrvelBS /a" on sway.
#   2. "OrvelBS /s" covers the output in full screen, and the pointer, which has not moved, is
#      not seen over it. A key brings the question up: sway's tree shows it visible and
#      focused. A wrong password sends it away and the saver is back in full screen; the next
#      key brings it up again, the right password ends the run, which saves the cloud.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
PROGRAM=$(realpath "$1")
[ -x "$PROGRAM" ] || { echo "usage: $0 PATH_TO_OrvelBS" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || e2e_skip "sway needs a user of its own, and making one needs root"
cursor=${ORVEL_CURSOR_IMAGE:-${ORVEL_BUILD_DIR:-$(dirname "$PROGRAM")/..}/tests/orvel_cursor_image}
[ -x "$cursor" ] || e2e_fail "no cursor image helper at $cursor"
for tool in sway swaymsg wtype setpriv; do
    command -v "$tool" >/dev/null || e2e_skip "no $tool"
done
e2e_init
e2e_start_xvfb 1280x800x24

# The xscreensaver test's user, and one test at a time with it.
USER_NAME=orvel-e2e
exec 9>/tmp/orvel-e2e-user.lock
flock 9
id "$USER_NAME" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
        "$USER_NAME" || e2e_fail "cannot make the test user"
cleanup_user() {
    local p
    for p in $(ps -o pid= -u "$USER_NAME"); do kill -KILL "$p" 2>/dev/null; done
    e2e_cleanup
}
trap cleanup_user EXIT

chmod 0711 "$E2E_DIR"
UHOME="$E2E_DIR/user"
SESSION="$E2E_DIR/session"
DATA="$UHOME/wolke.dat"
mkdir -p "$UHOME/.config/OrvelBS" "$SESSION"
printf '[Einstellungen]\nDatei=%s\nAnzahl=50\n' "$DATA" >"$UHOME/.config/OrvelBS/OrvelBS.conf"
: >"$UHOME/sway.config" # sway's defaults, no bar
cp "$XAUTHORITY" "$UHOME/.Xauthority"
chown -R "$USER_NAME" "$UHOME" "$SESSION"
chmod 0700 "$SESSION"

# as_user [VAR=VALUE...] COMMAND...: run as the test user in the compositor's session.
as_user() {
    setpriv --reuid="$USER_NAME" --regid="$USER_NAME" --init-groups env -i HOME="$UHOME" \
        PATH=/usr/bin:/bin LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$SESSION" ${WAYLAND:+WAYLAND_DISPLAY=$WAYLAND} \
        ${SWAYSOCK:+SWAYSOCK=$SWAYSOCK} "$@"
}

WAYLAND="" SWAYSOCK=""
(exec setpriv --reuid="$USER_NAME" --regid="$USER_NAME" --init-groups env -i HOME="$UHOME" \
    PATH=/usr/bin:/bin LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$SESSION" DISPLAY="$DISPLAY" \
    XAUTHORITY="$UHOME/.Xauthority" WLR_BACKENDS=x11 WLR_RENDERER=pixman \
    sway -c "$UHOME/sway.config" \
    >"$E2E_DIR/sway.log" 2>&1) &
E2E_PIDS+=($!)
sway_up() {
    WAYLAND=$(cd "$SESSION" && ls wayland-[0-9]* 2>/dev/null | grep -v lock | head -n 1)
    SWAYSOCK=$(ls "$SESSION"/sway-ipc.*.sock 2>/dev/null | head -n 1)
    [ -n "$WAYLAND" ] && [ -n "$SWAYSOCK" ] && as_user swaymsg -t get_version >/dev/null 2>&1
}
e2e_wait_until 30 sway_up || e2e_fail "sway did not come up: $(tail -n 20 "$E2E_DIR/sway.log")"

# window NAME: "FOCUS VISIBLE FULLSCREEN" of sway's node with that name (e.g. "1 1 1"), empty
# when there is none.
window() {
    as_user swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("name") == sys.argv[1] and n.get("pid"):
        print(int(bool(n.get("focused"))), int(bool(n.get("visible"))), int(n.get("fullscreen_mode") == 1))
        sys.exit(0)
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))
' "$1"
}
is_window() { [ "$(window "$1")" = "$2" ]; }
# type_keys WTYPE_ARGS...: the keys, after a pause that lets sway attach wtype's keyboard.
type_keys() { as_user wtype -s 300 -d 20 "$@" || e2e_fail "wtype $*"; }
run_as_user() { # LOG COMMAND...: in the background, its pid in E2E_PID
    local log=$1
    shift
    (exec setpriv --reuid="$USER_NAME" --regid="$USER_NAME" --init-groups env -i HOME="$UHOME" \
        PATH=/usr/bin:/bin LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$SESSION" WAYLAND_DISPLAY="$WAYLAND" \
        "$@" >"$log" 2>&1) &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
}

# 1. The password, set on sway.
run_as_user "$E2E_DIR/set.log" "$PROGRAM" /a
e2e_wait_until 30 is_window Passwort-Eingabe "1 1 0" ||
    e2e_fail "no focused set-password dialog: $(window Passwort-Eingabe)"
type_keys geheim -k Tab geheim -k Return
e2e_wait_exit "$E2E_PID" 30 || e2e_fail "/a ended with $E2E_STATUS: $(cat "$E2E_DIR/set.log")"
grep -q '^Passwort=.*argon2id' "$UHOME/.config/OrvelBS/OrvelBS.conf" || e2e_fail "no password stored"

# 2. The run.
run_as_user "$E2E_DIR/run.log" "$PROGRAM" /s
saver=$E2E_PID
e2e_wait_until 30 is_window OrvelBS "1 1 1" || e2e_fail "the saver is not full screen: $(window OrvelBS)"
# sway's pointer lies in the middle of its window, which the saver now covers.
pointer_hidden() { "$cursor" | grep -q ' lit 0$'; }
e2e_wait_until 30 pointer_hidden || e2e_fail "the pointer shows over the saver: $("$cursor")"
# ask: a key brings the question up, visible and with the keyboard.
ask() {
    type_keys x
    e2e_wait_until 30 is_window Passwort-Abfrage "1 1 0" ||
        e2e_fail "$1: the question is not the visible, focused window: $(window Passwort-Abfrage)" \
            "(the saver: $(window OrvelBS))"
}
ask "the first key"
type_keys falsch -k Return
# Gone after the delay of a wrong password, and the saver covers the output again.
gone_and_back() { [ -z "$(window Passwort-Abfrage | grep '^. 1')" ] && is_window OrvelBS "1 1 1"; }
e2e_wait_until 30 gone_and_back ||
    e2e_fail "after a wrong password: the question $(window Passwort-Abfrage), the saver $(window OrvelBS)"
kill -0 "$saver" 2>/dev/null || e2e_fail "a wrong password ended the run"
[ -e "$DATA" ] && e2e_fail "the run saved before it ended"
ask "the key after a wrong password"
# The box keeps the wrong text: a letter takes the focus into it (from OK, where it may be),
# Ctrl+A selects all, and the right password replaces it.
type_keys y -M ctrl a -m ctrl geheim -k Return
e2e_wait_exit "$saver" 60 || e2e_fail "the run ended with $E2E_STATUS: $(cat "$E2E_DIR/run.log")"
[ -s "$DATA" ] && [ $(($(stat -c %s "$DATA") % 48)) -eq 0 ] || e2e_fail "the run saved no cloud"
e2e_done "e2e_sway: ok"
