#!/usr/bin/env bash
# What Qt itself would end with an abort (status 134) and an English text: a platform plugin
# that is not installed, a list that names none, eglfs without a DRM device, a WAYLAND_SOCKET
# that is no connection; and a Wayland socket that accepts but never answers, which would hang
# Qt's start. Each is said in German with status 1, and where an X server answers beside the
# mute compositor, the saver runs on X.
# Usage: e2e_display_qt.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
e2e_start_xvfb
last_err() { echo "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"; }

# refused WHAT PATTERN ENV...: /s with the environment ends with status 1 and the German text.
refused() {
    local what=$1 pattern=$2
    shift 2
    e2e_start env "$@" "$prog" /s
    e2e_wait_exit "$E2E_PID" 60
    [ "$E2E_STATUS" -eq 1 ] || e2e_fail "$what: status $E2E_STATUS: $(cat "$(last_err)")"
    grep -q "$pattern" "$(last_err)" || e2e_fail "$what: $(cat "$(last_err)")"
    grep -q "[Cc]ould not\|application failed\|Aborted" "$(last_err)" && e2e_fail "$what: Qt's own text: $(cat "$(last_err)")"
    echo "$what: $(cat "$(last_err)")"
}
refused "a plugin that is not there" '"bogus" ist nicht installiert' QT_QPA_PLATFORM=bogus
refused "a list of nothing" "nennt keine Qt-Plattform" "QT_QPA_PLATFORM=;"
if [ ! -e /dev/dri ]; then
    refused "eglfs without DRM" "DRM-Gerät" QT_QPA_PLATFORM=eglfs
else
    e2e_skip_case eglfs "this machine has a DRM device"
fi
refused "WAYLAND_SOCKET=99" "WAYLAND_SOCKET=99" -u DISPLAY WAYLAND_SOCKET=99

# A compositor's socket that accepts and never answers.
sock="$XDG_RUNTIME_DIR/mute-wayland"
python3 - "$sock" >"$E2E_DIR/mute.out" 2>&1 <<'PY' &
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(64)
print("listening", flush=True)
held = []
while True:
    held.append(s.accept()[0])
    print("accepted", flush=True)
PY
E2E_PIDS+=($!)
e2e_wait_until 30 grep -q listening "$E2E_DIR/mute.out" || e2e_fail "no mute compositor"
refused "a mute compositor alone" "antwortet aber nicht" -u DISPLAY XDG_SESSION_TYPE=wayland \
    WAYLAND_DISPLAY=mute-wayland

# With X beside it, the saver runs on X.
e2e_start env XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=mute-wayland "$prog" /s
saver=$E2E_PID
e2e_wait_pid_window "$saver" OrvelBS >/dev/null || e2e_fail "no saver window on X beside the mute compositor"
xdotool key space
e2e_wait_exit "$saver" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "the saver on X: status $E2E_STATUS"
echo "a mute compositor, X beside it: the saver ran on X"
e2e_done "e2e_display_qt: ok"
