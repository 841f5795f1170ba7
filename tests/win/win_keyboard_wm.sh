# OrvelBS.scr /s under Wine with a window manager (openbox), as on a desktop: the saver takes
# the keyboard when it comes up, so a key ends it; with a password the key asks, and once the
# question has gone after a wrong password the saver has the keyboard again, so the next key
# asks again. The saver still covers the whole screen and shows no task-bar entry.
# Usage: bash win_keyboard_wm.sh PATH_TO_OrvelBS.scr PATH_TO_win_helper.exe
source "${ORVEL_WIN_LIB:-$(dirname "$0")/winlib.sh}"
command -v openbox >/dev/null || e2e_skip "no openbox"
win_init "$1" "$2"
ORVEL_E2E_WM=openbox e2e_start_xvfb 1024x768x24
obj="$WIN_DIR/OrvelBS.dat"

win_start /s
saver=$E2E_PID
id=$(win_wait_saver) || e2e_fail "the saver draws no frame"
[ "$(e2e_window_area "$id")" = "0 0 1024 768" ] ||
    e2e_fail "under openbox the saver covers $(e2e_window_area "$id"), not the screen"
xprop -id "$id" _NET_WM_STATE | grep -q SKIP_TASKBAR || e2e_fail "the saver has a task-bar entry"
xdotool key a
e2e_wait_exit "$saver" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS after a key"
win_check_records "$obj" 100 || e2e_fail "the key ended the run without saving it"
echo "a key ends the saver under openbox"

# With a password: a key asks; a wrong one closes the question, and the next key asks again.
win_start /a
pw=$(e2e_wait_window Passwort-Eingabe 30) || e2e_fail "no set-password dialog"
xdotool windowactivate --sync "$pw" >/dev/null 2>&1 || true
xdotool type --delay 20 geheim
xdotool key Tab
xdotool type --delay 20 geheim
xdotool key Return
e2e_wait_exit "$E2E_PID" 30 || e2e_fail "/a ended with status $E2E_STATUS"
win_setting Passwort | grep -q 'argon2id' || e2e_fail "no password stored"

gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
win_start /s
saver=$E2E_PID
win_wait_saver >/dev/null || e2e_fail "the saver with a password draws no frame"
xdotool key a
e2e_wait_window Passwort-Abfrage 30 >/dev/null || e2e_fail "a key under openbox shows no question"
xdotool type --delay 20 falsch
xdotool key Return
e2e_wait_until 30 gone Passwort-Abfrage || e2e_fail "the question stays after a wrong password"
kill -0 "$saver" 2>/dev/null || e2e_fail "a wrong password ended the run"
# The keyboard is the saver's again: a key, not the mouse, asks the second time. (The focus
# comes back a moment after the question goes, later on a busy machine; a key before that is
# lost, and a user presses again.)
asks_after_key() { xdotool key a && e2e_wait_window Passwort-Abfrage 2 >/dev/null; }
e2e_wait_until 30 asks_after_key || e2e_fail "after the question the keys reach no saver"
xdotool key Tab Home shift+End
xdotool type --delay 20 geheim
xdotool key Return
e2e_wait_exit "$saver" 60
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS after the right password"
echo "win_keyboard_wm: ok"
