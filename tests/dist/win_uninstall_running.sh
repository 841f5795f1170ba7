#!/usr/bin/env bash
# Usage: win_uninstall_running.sh SETUP.EXE OrvelBS.scr win_helper.exe
# The uninstaller while the installed saver runs: during /s and during /p (as the display
# settings' preview runs it) it ends them and removes OrvelBS.scr; a saver that asks for its
# password before it ends keeps the file in use, and then the file's removal waits for the
# next start of Windows and the uninstaller says so (exit status 3010) instead of success.
# In a Wine prefix of its own (winlib.sh's win_init), on an Xvfb of its own.
source "${ORVEL_WIN_LIB:?ORVEL_WIN_LIB names the Windows tests library}"
setup=$1
win_init "$2" "$3"
e2e_start_xvfb 1024x768x24

system32="$WINEPREFIX/drive_c/windows/system32"
scr="$system32/OrvelBS.scr"
pending='HKLM\System\CurrentControlSet\Control\Session Manager'
local_data="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/OrvelBS"

install() {
    wine "$(win_path "$setup")" /S
    wineserver -w
    [ -f "$scr" ] || e2e_fail "$1: the installer put no OrvelBS.scr into System32"
}
# uninstall: the uninstaller in its own folder (_?=), so that its exit status is the run's
# (else it runs a copy of itself and ends at once). The folder in its short form: Wine would
# put quotes around an argument with a space, and NSIS reads _?= only unquoted.
uninstall() {
    local status=0
    wine 'C:\Program Files\OrvelBS\Deinstallieren.exe' /S '_?=C:\PROGRA~1\OrvelBS' || status=$?
    rm -f "$WINEPREFIX/drive_c/Program Files/OrvelBS/Deinstallieren.exe"
    rmdir "$WINEPREFIX/drive_c/Program Files/OrvelBS" 2>/dev/null || true
    return "$status"
}
pending_removal() { # the file is named among the moves Windows makes at its next start
    wine reg query "$pending" /v PendingFileRenameOperations 2>/dev/null | tr -d '\r' |
        grep -qi 'system32\\OrvelBS.scr'
}

# During /s: the saver is asked to end, saves its cloud, and the file goes.
install during_s
WIN_PROGRAM='C:\windows\system32\OrvelBS.scr' win_start /s
saver=$E2E_PID
win_wait_saver >/dev/null || e2e_fail "the installed saver draws no frame"
uninstall || e2e_fail "during /s: the uninstaller's exit status is $?"
e2e_wait_exit "$saver" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "during /s: the saver's exit status $E2E_STATUS"
[ ! -e "$scr" ] || e2e_fail "during /s: OrvelBS.scr stays in System32"
! pending_removal || e2e_fail "during /s: a removal left pending although the file went"
win_check_records "$local_data/OrvelBS.dat" 100 || e2e_fail "during /s: the cloud was not saved"
echo "during /s: the saver ended and saved, OrvelBS.scr is gone"

# During /p: the preview in a host's window ends and the file goes; the host's window stays.
install during_p
stop="$E2E_DIR/host.stop"
: >"$E2E_DIR/host.out"
wine "$WIN_HELPER" window 152 112 "$(win_path "$stop")" >"$E2E_DIR/host.out" 2>/dev/null &
E2E_PIDS+=($!)
host_pid=$!
e2e_wait_until 30 grep -q '[0-9]' "$E2E_DIR/host.out" || e2e_fail "no host window"
host=$(tr -dc '0-9' <"$E2E_DIR/host.out")
WIN_PROGRAM='C:\windows\system32\OrvelBS.scr' win_start /p "$host"
preview=$E2E_PID
has_preview() { [ -n "$(win_helper children "$host")" ]; }
e2e_wait_until 30 has_preview || e2e_fail "no preview in the host's window"
uninstall || e2e_fail "during /p: the uninstaller's exit status is $?"
e2e_wait_exit "$preview" 30
[ ! -e "$scr" ] || e2e_fail "during /p: OrvelBS.scr stays in System32"
! pending_removal || e2e_fail "during /p: a removal left pending although the file went"
kill -0 "$host_pid" 2>/dev/null || e2e_fail "during /p: the host's window went too"
touch "$stop"
e2e_wait_exit "$host_pid" 30
echo "during /p: the preview ended, OrvelBS.scr is gone"

# A saver with a password asks for it instead of ending: the file stays in use. The
# uninstaller says that a restart completes it, and the removal is pending.
install with_password
win_set_settings 'Passwort=$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNoaGFzaA'
WIN_PROGRAM='C:\windows\system32\OrvelBS.scr' win_start /s
saver=$E2E_PID
win_wait_saver >/dev/null || e2e_fail "the installed saver with a password draws no frame"
status=0
uninstall || status=$?
# (Wine hands the status on to Linux, which keeps its low 8 bits.)
[ "$status" -eq $((3010 % 256)) ] || e2e_fail "with the file in use the uninstaller's exit status is $status, not 3010"
[ -e "$scr" ] || e2e_fail "the file in use went after all (the test shows nothing then)"
pending_removal || e2e_fail "OrvelBS.scr stays and its removal is not pending"
e2e_wait_window Passwort-Abfrage 30 >/dev/null || e2e_fail "the saver did not ask for its password"
kill "$saver" 2>/dev/null || true
echo "with a password: OrvelBS.scr goes at the next start of Windows, exit status 3010"
echo "win_uninstall_running: ok"
