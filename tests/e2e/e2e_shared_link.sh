#!/usr/bin/env bash
# "Datei" in a shared sticky folder (like /tmp): another user replaces it by a link to one of
# the victim's files, before the run or while it runs. The saver, run by root here, refuses
# the link with a message, ends with status 1 and writes nothing: the victim's file stays as
# it was. A link of the user's own in the same folder still works. In a shared folder that is
# not sticky (everyone's, or a group's), whose entries every writer may swap at any time, even
# the user's own file is refused before the run.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
prog=$1
e2e_init
[ "$(id -u)" -eq 0 ] || e2e_skip "making files of another user needs root"
e2e_start_xvfb
attacker=41002
shared="$E2E_DIR/shared"
mkdir -p "$shared"
chmod 1777 "$shared"
notes="$HOME/notes.txt"
echo "my notes" >"$notes"
sum=$(sha256sum <"$notes")

plant_link() {
    rm -f "$shared/orbit.dat"
    ln -s "$notes" "$shared/orbit.dat"
    chown -h "$attacker:$attacker" "$shared/orbit.dat"
}

check_refused() { # NAME [FOLDER]
    local box folder=${2:-$shared}
    box=$(e2e_wait_message_box) || e2e_fail "$1: no message box"
    xdotool windowfocus --sync "$box" key Return 2>/dev/null
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 1 ] || e2e_fail "$1: exit status $E2E_STATUS, not 1"
    [ "$(sha256sum <"$notes")" = "$sum" ] || e2e_fail "$1: the victim's file was overwritten"
    [ -L "$folder/orbit.dat" ] || e2e_fail "$1: the link was replaced"
    [ "$(ls -A "$folder" | wc -l)" -eq 1 ] || e2e_fail "$1: files left in the shared folder"
    echo "$1: refused"
}

e2e_write_settings "Datei=$shared/orbit.dat" Anzahl=20

# 1. The link is there when the run starts: refused at once.
plant_link
e2e_start "$prog" /s
check_refused planted_before

# 2. The file does not exist at the start; the link appears while the saver runs.
rm -f "$shared/orbit.dat"
e2e_fresh_display
e2e_start "$prog" /s
win=$(e2e_wait_pid_window "$E2E_PID" OrvelBS) || e2e_fail "no saver window"
e2e_wait_frames 1 || e2e_fail "the saver draws no frame"
plant_link
e2e_key_to "$win" x || e2e_fail "planted_during: the key did not reach the saver"
check_refused planted_during

# 3. The user's own link in the shared folder is followed as before.
rm -f "$shared/orbit.dat"
mkdir -p "$HOME/data"
# (its target exists: a link that leads nowhere is refused before the run)
printf '1 0 0 0 0 0\n-1 0 0 0 0 0\n0 1 0 0 0 0\n' | e2e_write_objects "$HOME/data/mine.dat"
before=$(sha256sum <"$HOME/data/mine.dat")
ln -s "$HOME/data/mine.dat" "$shared/orbit.dat"
e2e_fresh_display
e2e_start "$prog" /s
win=$(e2e_wait_pid_window "$E2E_PID" OrvelBS) || e2e_fail "own link: no saver window"
e2e_wait_frames 1 || e2e_fail "own link: the saver draws no frame"
e2e_key_to "$win" x || e2e_fail "own link: the key did not reach the saver"
e2e_wait_exit "$E2E_PID" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "own link: exit status $E2E_STATUS"
[ "$(stat -c %s "$HOME/data/mine.dat")" -eq $((3 * 48)) ] || e2e_fail "own link: not saved"
[ "$(sha256sum <"$HOME/data/mine.dat")" != "$before" ] || e2e_fail "own link: not saved"
echo "own link: followed"

# 4. Folders that are shared but not sticky: everyone's (0777), and a group's that the other
# user is in (root:41002, 2775). The other user's link is refused before the run, and so is
# the user's own file there, which the other user could swap for a link during the run.
for mode in 0777 2775; do
    open="$E2E_DIR/open$mode"
    mkdir -p "$open"
    chown "0:$attacker" "$open"
    chmod "$mode" "$open"
    ln -s "$notes" "$open/orbit.dat"
    chown -h "$attacker:$attacker" "$open/orbit.dat"
    e2e_write_settings "Datei=$open/orbit.dat" Anzahl=20
    e2e_fresh_display
    e2e_start "$prog" /s
    check_refused "link in a $mode folder" "$open"
    # Drawing into the root window, it says why on standard error.
    e2e_start "$prog" -root
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 1 ] || e2e_fail "$mode, -root: exit status $E2E_STATUS, not 1"
    grep -q "kann ein anderer Benutzer ändern" "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err" ||
        e2e_fail "$mode: no word of the folder on standard error"
    rm -f "$open/orbit.dat"
    printf '1 0 0 0 0 0\n' | e2e_write_objects "$open/orbit.dat"
    e2e_fresh_display
    e2e_start "$prog" /s
    box=$(e2e_wait_message_box) || e2e_fail "own file in a $mode folder: no message box"
    xdotool windowfocus --sync "$box" key Return 2>/dev/null
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 1 ] || e2e_fail "own file in a $mode folder: exit status $E2E_STATUS"
    [ "$(stat -c %s "$open/orbit.dat")" -eq 48 ] || e2e_fail "own file in a $mode folder: written"
    echo "own file in a $mode folder: refused"
done
