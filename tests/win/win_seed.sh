# OrvelBS.scr started with ORVEL_SEED makes the replay table's cloud: the object file it saves
# (a cloud at rest, Masse 0, so no frame moves it) has the table's hash for that case, the
# same bytes as the Linux program's (tests/e2e/e2e_seed.sh).
# Usage: bash win_seed.sh PATH_TO_OrvelBS.scr PATH_TO_win_helper.exe
source "${ORVEL_WIN_LIB:-$(dirname "$0")/winlib.sh}"
win_init "$1" "$2"
e2e_start_xvfb 1024x768x24
table="$(dirname "$ORVEL_WIN_LIB")/../replay/replays.txt"
read -r _ _ count mass radius lambda seed _ _ want < <(grep '^new-2000-at-rest ' "$table")
[ -n "$want" ] || e2e_fail "no case new-2000-at-rest in $table"
obj="$WIN_DIR/OrvelBS.dat"
win_set_settings Zeit=100 "Masse=$mass" "Radius=$radius" "Anzahl=$count" "Lambda=$lambda" \
    rotieren=False Linien=False
export ORVEL_SEED=$seed
win_start /s
unset ORVEL_SEED
saver=$E2E_PID
win_wait_saver >/dev/null || e2e_fail "the saver draws no frame"
xdotool key a
e2e_wait_exit "$saver" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS"
win_check_records "$obj" "$count" || e2e_fail "the saved file"
got=$(sha256sum <"$obj" | cut -c1-64)
[ "$got" = "$want" ] || e2e_fail "ORVEL_SEED=$seed made a cloud with hash $got, the table's is $want"
echo "ok"
