# OrvelBS.scr under Wine with an object file that could never be saved: the run says so before
# any frame, with the same German message as the Linux program, and ends with status 1. A path
# of the user's own ("Z:\...") is taken as it stands: its missing folder is not made.
# Usage: bash win_save_target.sh PATH_TO_OrvelBS.scr PATH_TO_win_helper.exe
# The Linux program to compare with is $ORVEL_LINUX_PROGRAM (that case is skipped without it).
source "${ORVEL_WIN_LIB:-$(dirname "$0")/winlib.sh}"
win_init "$1" "$2"
e2e_start_xvfb 1024x768x24
linux=${ORVEL_LINUX_PROGRAM:-}

# refused WHAT DATEI: the message of a run with that "Datei" into TEXT once it has said it, with
# no saver window on the screen then (the windows show only after a good start).
TEXT=""
refused() {
    local what=$1 datei=$2 text id w h
    win_set_settings "Datei=$datei" "Anzahl=5"
    win_start /s
    text=$(win_wait_box) || e2e_fail "$what: no message"
    for id in $(xdotool search --onlyvisible --name '^OrvelBS$' 2>/dev/null); do
        read -r w h <<<"$(e2e_window_size "$id")"
        [ "$w" -lt 1024 ] || e2e_fail "$what: the saver's window showed before the message"
    done
    win_close_box
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 1 ] || e2e_fail "$what: exit status $E2E_STATUS"
    e2e_log "$what: $text"
    TEXT=$text
}

# The sentences after the file's name, which both programs say alike.
reason() { sed -n 's/.*" gespeichert werden\. //p' | tr -d '\r'; }

missing="$E2E_DIR/fehlt/wolke.dat"
refused "a folder that does not exist" "$(win_path "$missing")"
text=$TEXT
case $text in
*"Die Objekte könnten nicht in der Datei \""*"wolke.dat\" gespeichert werden. Der Ordner existiert nicht. Der Bildschirmschoner startet nicht."*) ;;
*) e2e_fail "a folder that does not exist: message '$text'" ;;
esac
[ ! -e "$E2E_DIR/fehlt" ] || e2e_fail "the user's missing folder was made"
windows_reason=$(echo "$text" | reason)

mkdir "$E2E_DIR/ordner.dat"
refused "a folder in the file's place" "$(win_path "$E2E_DIR/ordner.dat")"
text=$TEXT
echo "$text" | grep -q "Das ist keine gewöhnliche Datei. Der Bildschirmschoner startet nicht." ||
    e2e_fail "a folder in the file's place: message '$text'"
[ -z "$(ls -A "$E2E_DIR/ordner.dat")" ] || e2e_fail "something was written into the folder"

# A folder that cannot be made (below a plain file): nothing is made, nothing written.
: >"$E2E_DIR/plain"
refused "a folder below a plain file" "$(win_path "$E2E_DIR/plain/wolke.dat")"
echo "$TEXT" | grep -q "wolke\.dat\" gespeichert werden\..*startet nicht" ||
    e2e_fail "a folder below a plain file: message '$TEXT'"
[ ! -s "$E2E_DIR/plain" ] || e2e_fail "something was written into the plain file"
[ -z "$(find "$E2E_DIR" -name '*.tmp' -o -name 'wolke*' 2>/dev/null)" ] ||
    e2e_fail "a file was left: $(find "$E2E_DIR" -name '*.tmp' -o -name 'wolke*')"

if [ -n "$linux" ] && [ -x "$linux" ]; then
    e2e_write_settings "Datei=$missing" "Anzahl=5"
    e2e_start "$linux" -root
    err="$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 1 ] || e2e_fail "Linux: exit status $E2E_STATUS: $(cat "$err")"
    linux_reason=$(reason <"$err")
    [ -n "$linux_reason" ] && [ "$linux_reason" = "$windows_reason" ] ||
        e2e_fail "Linux says '$linux_reason', Windows '$windows_reason'"
    [ ! -e "$E2E_DIR/fehlt" ] || e2e_fail "the Linux program made the user's missing folder"
else
    e2e_skip_case "linux" "no Linux program to compare with"
fi
e2e_done "win_save_target: ok"
