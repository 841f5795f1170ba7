#!/bin/bash
# The conventional options before any X connection: help and version on standard output with
# status 0, an unknown option or a bad value with the usage on standard error and status 1,
# nothing written and no lock taken. A lock that cannot be made is told apart from one that
# is held: the saver falls back to a private folder of the user's, or says why and ends 1.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
PROGRAM=$1
[ -x "$PROGRAM" ] || { echo "usage: $0 PATH_TO_OrvelBS" >&2; exit 2; }
e2e_init
DATA="$E2E_DIR/wolke.dat"
printf '0 0 0 1 0 0\n1e9 0 0 0 1 0\n' | e2e_write_objects "$DATA"
e2e_write_settings "Datei=$DATA" "Anzahl=100"
CONF="$XDG_CONFIG_HOME/OrvelBS/OrvelBS.conf"
conf_sum=$(md5sum <"$CONF")
data_sum=$(md5sum <"$DATA")

untouched() { # WHAT
    [ "$(md5sum <"$CONF")" = "$conf_sum" ] || e2e_fail "$1: the settings file changed"
    [ "$(md5sum <"$DATA")" = "$data_sum" ] || e2e_fail "$1: the object file changed"
    [ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || e2e_fail "$1: left $(ls -A "$XDG_RUNTIME_DIR")"
}

# run_case WANT_STATUS STDOUT_PATTERN STDERR_PATTERN ARGS...: without a display, so nothing
# can open a window; patterns are grep -E, "" for an empty stream.
run_case() {
    local want=$1 out=$2 err=$3 rc
    shift 3
    env -u DISPLAY -u XSCREENSAVER_WINDOW timeout 10 "$PROGRAM" "$@" \
        >"$E2E_DIR/run.out" 2>"$E2E_DIR/run.err"
    rc=$?
    [ "$rc" = "$want" ] || e2e_fail "'$*': status $rc, wanted $want"
    for stream in out err; do
        local pattern=$out f="$E2E_DIR/run.$stream"
        [ $stream = err ] && pattern=$err
        if [ -z "$pattern" ]; then
            [ ! -s "$f" ] || e2e_fail "'$*': standard $stream is not empty: $(head -c 300 "$f")"
        else
            grep -Eq -- "$pattern" "$f" || e2e_fail "'$*': standard $stream lacks /$pattern/: $(head -c 300 "$f")"
        fi
    done
    untouched "'$*'"
}

usage='^Aufruf: OrvelBS'
run_case 0 "$usage" "" --help
run_case 0 "$usage" "" -help
run_case 0 "$usage" "" -h
run_case 0 "$usage" "" -root --help
run_case 0 '^OrvelBS [0-9]+\.[0-9]+\.[0-9]+$' "" --version
[ "$(wc -l <"$E2E_DIR/run.out")" = 1 ] || e2e_fail "--version prints more than one line"
run_case 1 "" "Unbekannte Option \"-wurst\"" -wurst
grep -Eq "$usage" "$E2E_DIR/run.err" || e2e_fail "no usage after an unknown option"
run_case 1 "" "Unbekannte Option \"--fpsx\"" /s --fpsx
run_case 1 "" "\"-count\".*32767" -root -count 40000
run_case 1 "" "\"-mass\"" -mass 5,0
run_case 1 "" "\"-delay\".*Wert" /s -delay
run_case 1 "" "\"-window-id\"" -window-id fenster

# The runtime folder belongs to someone else: the lock goes to the user's own cache folder.
e2e_start_xvfb 320x240x24
export XDG_CACHE_HOME="$E2E_DIR/cache"
SHARED="$E2E_DIR/shared-runtime"
mkdir -m 0700 "$SHARED"
chown 65534:65534 "$SHARED" 2>/dev/null || chmod 0777 "$SHARED" # not ours, or open to all
XDG_RUNTIME_DIR=$SHARED e2e_start "$PROGRAM" /s
e2e_wait_pid_window "$E2E_PID" OrvelBS >/dev/null || e2e_fail "no saver with a foreign runtime folder"
[ -e "$XDG_CACHE_HOME/OrvelBS/OrvelBS.lock" ] || e2e_fail "the lock is not in the private folder"
[ "$(stat -c %a "$XDG_CACHE_HOME/OrvelBS")" = 700 ] || e2e_fail "the private folder is not 0700"
[ -z "$(ls -A "$SHARED")" ] || e2e_fail "something was written into the foreign folder"
# A second copy finds that lock held and ends silently, as every second instance does.
XDG_RUNTIME_DIR=$SHARED e2e_start "$PROGRAM" /s
second=$E2E_PID
e2e_wait_exit "$second" 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "second instance: status $E2E_STATUS"
# A copy for a host's window beside it cannot hand its window to a saver on its own windows:
# it draws the window on its own at once, says so, and writes nothing (a host would restart
# a copy that ends).
XDG_RUNTIME_DIR=$SHARED e2e_start env -u XSCREENSAVER_WINDOW "$PROGRAM" -root
host_copy=$E2E_PID
host_err="$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"
for ((i = 0; i < 100; i++)); do
    grep -q "ohne die Wolke zu speichern" "$host_err" && break
    kill -0 "$host_copy" 2>/dev/null || break
    sleep 0.1
done
grep -q "eigenen Fenstern" "$host_err" || e2e_fail "the host copy gave no reason: $(cat "$host_err")"
kill -0 "$host_copy" 2>/dev/null || e2e_fail "the host copy ended: $(cat "$host_err")"
data_inode=$(stat -c %i "$DATA")
kill -TERM "$host_copy"
e2e_wait_exit "$host_copy" 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "host copy beside a full-screen saver: status $E2E_STATUS"
[ "$(stat -c %i "$DATA")" = "$data_inode" ] || e2e_fail "the host copy wrote the object file"
kill -0 "${E2E_PIDS[0]}" 2>/dev/null || e2e_fail "the full-screen saver ended"
xdotool key space
e2e_wait_exit "${E2E_PIDS[0]}" 20 || e2e_fail "the saver ended with $E2E_STATUS"

# No folder of the user's can take the lock: a German message and status 1, nothing run.
: >"$E2E_DIR/plainfile"
e2e_watch_maps
for runtime in "$E2E_DIR/plainfile/run" "$SHARED"; do
    XDG_RUNTIME_DIR=$runtime XDG_CACHE_HOME="$E2E_DIR/plainfile/cache" \
        e2e_start "$PROGRAM" /s
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" = 1 ] || e2e_fail "no lock possible ($runtime): status $E2E_STATUS"
    grep -q "Sperrdatei" "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err" ||
        e2e_fail "no lock possible: no word why"
done
[ -z "$(e2e_mapped)" ] || e2e_fail "a window appeared without a lock"
echo "e2e_options: ok"
