# Started with ORVEL_SEED, a run makes the replay table's cloud: the object file it saves
# (a cloud at rest, Masse 0, so no frame moves it) has the table's hash for that case, as the
# Windows program's has (tests/win/win_seed.sh); without the variable two runs differ.
source "$ORVEL_E2E_LIB"
e2e_init
e2e_start_xvfb 1024x768x24
prog=$1
table="$(dirname "$ORVEL_E2E_LIB")/../replay/replays.txt"
read -r _ _ count mass radius lambda seed _ _ want < <(grep '^new-2000-at-rest ' "$table")
[ -n "$want" ] || e2e_fail "no case new-2000-at-rest in $table"
obj="$E2E_DIR/cloud.dat"

# run_once [SEED]: a run with these settings and no object file, ended by a key.
run_once() {
    rm -f "$obj"
    e2e_write_settings "Datei=$obj" Zeit=100 "Masse=$mass" "Radius=$radius" "Anzahl=$count" \
        "Lambda=$lambda" rotieren=False Linien=False
    if [ $# -gt 0 ]; then export ORVEL_SEED=$1; else unset ORVEL_SEED; fi
    e2e_start "$prog" /s
    unset ORVEL_SEED
    local pid=$E2E_PID
    e2e_wait_pid_window "$pid" OrvelBS >/dev/null || e2e_fail "no saver window"
    e2e_wait_frames 1 || e2e_fail "no frame drawn"
    xdotool key a
    e2e_wait_exit "$pid" 30
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS"
    [ "$(stat -c %s "$obj")" -eq $((count * 48)) ] || e2e_fail "the saved file has $(stat -c %s "$obj") bytes"
}

run_once "$seed"
got=$(sha256sum <"$obj" | cut -c1-64)
[ "$got" = "$want" ] || e2e_fail "ORVEL_SEED=$seed made a cloud with hash $got, the table's is $want"
run_once
first=$(sha256sum <"$obj" | cut -c1-64)
run_once
[ "$(sha256sum <"$obj" | cut -c1-64)" != "$first" ] || e2e_fail "two clock-seeded runs made the same cloud"
[ "$first" != "$want" ] || e2e_fail "a clock-seeded run made the seeded cloud"
echo "ok"
