#!/usr/bin/env bash
# A save that cannot be done (full disk, folder gone) shows a message box "OrvelBS" over the
# hidden saver, ends the run with status 1 once it is answered, and leaves the old object file
# as it was and no temporary file behind; one that can never be done (read-only medium, no
# folder) is told in that box before the run.
# (The German texts for each reason are checked by the unit tests of the object file.)
# The cases that need root (mounting a small tmpfs, a read-only bind mount, chattr +i) are
# skipped with a message when that is not possible. A folder that takes no new files while the
# file may be written gets the file written in place.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
prog=$1

e2e_init
e2e_start_xvfb
MOUNTS=()
cleanup_mounts() {
    local m
    for m in "${MOUNTS[@]}"; do umount "$m" 2>/dev/null; done
    chattr -R -i "$E2E_DIR" 2>/dev/null
    e2e_cleanup
}
trap cleanup_mounts EXIT

write_cloud() {
    python3 -c '
import random, struct, sys
rng = random.Random(int(sys.argv[2]))
with open(sys.argv[1], "wb") as f:
    for _ in range(50):
        f.write(struct.pack("<6d", *(rng.uniform(-1e9, 1e9) for _ in range(6))))
' "$1" "$2"
}

# run_failing_save NAME OBJECTFILE [COMMAND to run while the saver runs]
run_failing_save() {
    local name=$1 file=$2 during=${3:-} win box w h
    # A fresh X server for each case: window ids of an earlier client are not reused, so no
    # key meant for the last message box can reach this one.
    e2e_fresh_display
    e2e_write_settings "Datei=$file" rotieren=True
    e2e_start "$prog" /s
    win=$(e2e_wait_pid_window "$E2E_PID" OrvelBS) || e2e_fail "$name: no saver window"
    e2e_wait_frames 1 || e2e_fail "$name: the saver draws no frame"
    if [ -n "$during" ]; then eval "$during"; fi
    e2e_key_to "$win" x || e2e_fail "$name: the key did not reach the saver"
    # The saver window hides; what shows then under the title is the message box.
    box=$(e2e_wait_message_box) || e2e_fail "$name: no message box over the saver"
    read -r w h < <(e2e_window_size "$box")
    e2e_screenshot "$E2E_DIR/$name.png"
    echo "$name: message box shown (${w}x${h}), screenshot $name.png"
    e2e_key_to "$box" Return || e2e_fail "$name: Return did not reach the message box"
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 1 ] || e2e_fail "$name: exit status $E2E_STATUS, not 1"
}

# run_refused NAME OBJECTFILE: a target that can never be saved is told before the run: the
# first window of the run is the message box, answered with Return, and the run ends with 1.
run_refused() {
    local name=$1 first box w h
    e2e_fresh_display
    e2e_write_settings "Datei=$2" rotieren=True
    e2e_watch_maps
    e2e_start "$prog" /s
    first=$(e2e_wait_pid_window "$E2E_PID" OrvelBS) || e2e_fail "$name: no window"
    read -r w h < <(e2e_window_size "$first")
    [ "$w" -lt 1280 ] || e2e_fail "$name: a saver ran before the message"
    box=$(e2e_wait_message_box) || e2e_fail "$name: no message box"
    # A saver window shown only for a moment before the box is caught by the watch of maps,
    # which a search for visible windows may miss.
    local id mw mh
    for id in $(e2e_mapped); do
        read -r mw mh < <(e2e_window_size "$id")
        [ "$mw" -lt 1280 ] || e2e_fail "$name: a saver window ($id, ${mw}x${mh}) showed before the message"
    done
    echo "$name: refused before the run (${w}x${h})"
    xdotool windowfocus --sync "$box" key Return 2>/dev/null
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 1 ] || e2e_fail "$name: exit status $E2E_STATUS, not 1"
}

old_file_kept() { # NAME FILE SHA
    [ "$(sha256sum <"$2")" = "$3" ] || e2e_fail "$1: the old object file changed"
    ls -a "$(dirname "$2")" | grep -q '^\.OrvelBS-save-' && e2e_fail "$1: temporary file left"
    return 0
}

# 1. Full disk: a small tmpfs holding the old file, filled up.
full="$E2E_DIR/full"
mkdir -p "$full"
if mount -t tmpfs -o size=256k tmpfs "$full" 2>/dev/null; then
    MOUNTS+=("$full")
    write_cloud "$full/cloud.dat" 1
    sum=$(sha256sum <"$full/cloud.dat")
    dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null
    run_failing_save full_disk "$full/cloud.dat"
    old_file_kept full_disk "$full/cloud.dat" "$sum"
else
    e2e_skip_case full_disk "cannot mount a tmpfs here (needs root)"
fi

# 2. Read-only medium: a read-only bind mount of the folder.
ro="$E2E_DIR/ro"
mkdir -p "$ro"
write_cloud "$ro/cloud.dat" 2
sum=$(sha256sum <"$ro/cloud.dat")
if mount --bind "$ro" "$ro" 2>/dev/null && MOUNTS+=("$ro") &&
    mount -o remount,bind,ro "$ro" 2>/dev/null; then
    run_refused read_only "$ro/cloud.dat"
    old_file_kept read_only "$ro/cloud.dat" "$sum"
else
    e2e_skip_case read_only "cannot make a read-only bind mount here (needs root)"
fi

# 2b. The medium turns read-only while the saver runs: the save fails at the end, the old file
# stays.
ro2="$E2E_DIR/ro2"
mkdir -p "$ro2"
write_cloud "$ro2/cloud.dat" 5
sum=$(sha256sum <"$ro2/cloud.dat")
if mount --bind "$ro2" "$ro2" 2>/dev/null && MOUNTS+=("$ro2"); then
    run_failing_save read_only_during "$ro2/cloud.dat" \
        'mount -o remount,bind,ro "$ro2" || e2e_fail "read_only_during: cannot remount"'
    old_file_kept read_only_during "$ro2/cloud.dat" "$sum"
else
    e2e_skip_case read_only_during "cannot make a bind mount here (needs root)"
fi

# 3. A folder nobody may add files to (immutable), though the file itself is writable: the
# file is written in place, the run ends normally and nothing else appears in the folder.
locked="$E2E_DIR/locked"
mkdir -p "$locked"
write_cloud "$locked/cloud.dat" 3
sum=$(sha256sum <"$locked/cloud.dat")
inode=$(stat -c %i "$locked/cloud.dat")
locked_ok=1
if chattr +i "$locked" 2>/dev/null; then :
elif [ "$(id -u)" -ne 0 ]; then chmod 0555 "$locked"
else
    e2e_skip_case locked_folder "chattr +i not supported here and root ignores chmod"
    locked_ok=0
fi
if [ "$locked_ok" -eq 1 ]; then
    e2e_fresh_display
    e2e_write_settings "Datei=$locked/cloud.dat" rotieren=True
    e2e_start "$prog" /s
    win=$(e2e_wait_pid_window "$E2E_PID" OrvelBS) || e2e_fail "locked_folder: no saver window"
    e2e_wait_frames 1 || e2e_fail "locked_folder: the saver draws no frame"
    e2e_key_to "$win" x || e2e_fail "locked_folder: the key did not reach the saver"
    e2e_wait_exit "$E2E_PID" 30
    chattr -i "$locked" 2>/dev/null
    chmod 0755 "$locked"
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "locked_folder: exit status $E2E_STATUS, not 0"
    [ "$(sha256sum <"$locked/cloud.dat")" != "$sum" ] || e2e_fail "locked_folder: not saved"
    [ "$(stat -c %i "$locked/cloud.dat")" = "$inode" ] || e2e_fail "locked_folder: file replaced"
    [ "$(stat -c %s "$locked/cloud.dat")" -eq $((50 * 48)) ] || e2e_fail "locked_folder: size"
    [ "$(ls -A "$locked" | wc -l)" -eq 1 ] || e2e_fail "locked_folder: extra files"
    echo "locked_folder: written in place"
fi

# 4. The folder is moved away while the saver runs: nothing is written anywhere.
gone="$E2E_DIR/gone"
mkdir -p "$gone"
write_cloud "$gone/cloud.dat" 4
sum=$(sha256sum <"$gone/cloud.dat")
run_failing_save folder_gone "$gone/cloud.dat" \
    'mv "$gone" "$E2E_DIR/moved"'
[ -e "$gone" ] && e2e_fail "folder_gone: the folder was made again"
old_file_kept folder_gone "$E2E_DIR/moved/cloud.dat" "$sum"

# 5. A folder that never existed: the run cannot save there, and says so before it starts.
run_refused no_folder "$E2E_DIR/never/cloud.dat"
[ -e "$E2E_DIR/never" ] && e2e_fail "no_folder: the folder was made"
e2e_done "all disk faults handled"
