# OrvelBS.scr under Wine with object files it must not use or cannot write: a file held by
# another program, more than 32767 records, a folder that comes into the file's place while the
# saver runs. Each gives a German message; nothing is written or half-written, and the program
# ends with status 1. (Files that could never be saved are refused before the run:
# win_save_target.sh.)
# Usage: bash win_bad_files.sh PATH_TO_OrvelBS.scr PATH_TO_win_helper.exe
source "${ORVEL_WIN_LIB:-$(dirname "$0")/winlib.sh}"
win_init "$1" "$2"
e2e_start_xvfb 1024x768x24

# expect_message WHAT PATTERN: the run's message for WHAT matches PATTERN; it is closed then.
expect_message() {
    local what=$1 pattern=$2 text
    text=$(win_wait_box) || e2e_fail "$what: no message"
    e2e_log "$what: $text"
    echo "$text" | grep -Eq "$pattern" || e2e_fail "$what: message '$text'"
    win_close_box
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 1 ] || e2e_fail "$what: exit status $E2E_STATUS"
}

# The file's place taken by a folder while the saver runs (the check before the run found it
# free): the save at the end fails and says so, and the folder stays as it was.
win_start /s
id=$(win_wait_saver) || e2e_fail "no frame before the file's place was taken"
read -r w _ <<<"$(e2e_window_size "$id")"
[ "$w" -eq 1024 ] || e2e_fail "not the saver's window but one $w pixels wide"
mkdir "$WIN_DIR/OrvelBS.dat"
xdotool key a
expect_message "a folder as the object file" "konnten nicht.*OrvelBS\.dat"
[ -d "$WIN_DIR/OrvelBS.dat" ] && [ -z "$(ls -A "$WIN_DIR/OrvelBS.dat")" ] ||
    e2e_fail "the folder in the file's place was changed"
rmdir "$WIN_DIR/OrvelBS.dat"

# A file that another program holds open without sharing cannot be read: a message at the
# start, and the file is not replaced.
python3 -c 'import struct,sys; sys.stdout.buffer.write(struct.pack("<6d", 1e11, 0, 0, 0, 0, 0) * 3)' \
    >"$WIN_DIR/OrvelBS.dat"
cp "$WIN_DIR/OrvelBS.dat" "$E2E_DIR/held.dat"
: >"$E2E_DIR/hold.out"
wine "$WIN_HELPER" hold "$(win_path "$WIN_DIR/OrvelBS.dat")" "$(win_path "$E2E_DIR/hold.stop")" \
    >"$E2E_DIR/hold.out" 2>/dev/null &
E2E_PIDS+=($!)
holder=$!
for ((i = 0; i < 200; i++)); do
    grep -q held "$E2E_DIR/hold.out" && break
    sleep 0.1
done
grep -q held "$E2E_DIR/hold.out" || e2e_fail "the test could not hold the file"
win_start /s
expect_message "a file held by another program" "OrvelBS\.dat"
touch "$E2E_DIR/hold.stop"
e2e_wait_exit "$holder" 30
cmp -s "$WIN_DIR/OrvelBS.dat" "$E2E_DIR/held.dat" || e2e_fail "the held file was changed"
rm "$WIN_DIR/OrvelBS.dat"

# 32768 records, one more than a run holds: the file stays exactly as it was.
head -c $((48 * 32768)) /dev/zero >"$WIN_DIR/OrvelBS.dat"
cp "$WIN_DIR/OrvelBS.dat" "$E2E_DIR/big.dat"
win_start /s
expect_message "32768 records" "32767"
cmp -s "$WIN_DIR/OrvelBS.dat" "$E2E_DIR/big.dat" || e2e_fail "the oversized file was changed"
rm "$WIN_DIR/OrvelBS.dat"

[ -z "$(find "$WIN_DIR" "$E2E_DIR" -name '*.tmp' 2>/dev/null)" ] ||
    e2e_fail "a half-written file was left: $(find "$WIN_DIR" "$E2E_DIR" -name '*.tmp')"
echo "win_bad_files: ok"
