#!/usr/bin/env bash
# The Windows dialogs under Wine on Xvfb (with a window manager for their frames), driven with
# real key presses and clicks: the settings typed into "Einstellungen" reach the registry as the
# Linux program writes them to its file for the same keys; a bad box is refused, stores nothing
# and keeps the focus; Abbrechen stores nothing; the chooser stores "Datei", asks about an
# existing file and does what the answer says; the viewer opens maximised and a drag's angles
# come back into the dialog; a password set with /a keeps /s running until it is typed, the
# keys typed at once after the waking key going into the question's box.
# The Linux program to compare with is $ORVEL_LINUX_PROGRAM (the case is skipped without it).
# Usage: bash win_dialogs.sh PATH_TO_OrvelBS.scr PATH_TO_win_helper.exe
source "${ORVEL_WIN_LIB:-$(dirname "$0")/winlib.sh}"
win_init "$1" "$2"
linux=${ORVEL_LINUX_PROGRAM:-}
# A window manager frames the dialogs, as on a desktop.
ORVEL_E2E_WM=${ORVEL_E2E_WM:-openbox} e2e_start_xvfb 1280x800x24
# The chooser's files on the prefix's drive C: and the program run from the build folder: in a
# folder below /tmp, Wine's save dialog stops answering while it lists the folders of its
# drive Z: (the Unix root).
WIN_PROGRAM=$(realpath "$1")
files="$WINEPREFIX/drive_c/orvel-dialogs"
rm -rf "$files"
mkdir -p "$files"
key=$WIN_KEY

# The stored settings as sorted key=value lines.
registry() {
    wine reg query "$key" 2>/dev/null | tr -d '\r' |
        awk '$2 == "REG_SZ" {v = $3; for (i = 4; i <= NF; ++i) v = v " " $i; print $1 "=" v}' |
        sort
}
value() { registry | sed -n "s/^$1=//p"; }

win() { win_start "$@"; }
# Waits for a window of that name and gives it the keyboard.
focus() {
    local id
    id=$(e2e_wait_window "$1" "${2:-30}") || return 1
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id"
    echo "$id"
}
# Replaces the text of the focused box.
retype() {
    xdotool key Home shift+End
    [ -n "$1" ] && xdotool type --delay 20 -- "$1"
    [ -n "$1" ] || xdotool key BackSpace
}
# Clicks a control of the settings dialog by its twips (left, top, width, height).
click_twips() {
    local x y w h
    read -r x y w h < <(e2e_window_area "$1")
    xdotool mousemove $((x + ($2 + $4 / 2) / 15)) $((y + ($3 + $5 / 2) / 15)) click 1
}
gone() { [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }

# The same keys in the settings dialog of either program: every box, in tab order.
type_settings() {
    retype "7.5e25"
    xdotool key Tab && retype "12.7"
    xdotool key Tab && retype "0.5"
    xdotool key Tab && retype "-2.50"
    xdotool key Tab && retype "1000000000000000"
    xdotool key Tab Tab && retype "90"
    xdotool key Tab && retype "-22.5"
    xdotool key Tab space Return
}

# --- Einstellungen: what OK stores, against the Linux program's file
win /c
dialog=$(focus Einstellungen 60) || e2e_fail "no settings dialog"
read -r _ _ w h < <(e2e_window_area "$dialog")
[ "$w $h" = "326 294" ] || e2e_fail "client area $w x $h, not 4890 x 4410 twips at 96 dpi"
e2e_screenshot "$E2E_DIR/settings.png"
type_settings
e2e_wait_exit "$E2E_PID" 30 || e2e_fail "/c ended with status $E2E_STATUS"
registry >"$E2E_DIR/win.txt"
expected="Anzahl=12 Lambda=-2.5 Linien=True Masse=7.5E+25 Phi=-0.392699081698724 Radius=1E+15 Theta=1.5707963267949 Zeit=0.5 rotieren=False"
[ "$(tr '\n' ' ' <"$E2E_DIR/win.txt" | sed 's/ $//')" = "$expected" ] ||
    e2e_fail "registry after OK: $(tr '\n' ' ' <"$E2E_DIR/win.txt")"
if [ -n "$linux" ] && [ -x "$linux" ]; then
    e2e_start "$linux" /c
    focus Einstellungen >/dev/null || e2e_fail "no Linux settings dialog"
    type_settings
    e2e_wait_exit "$E2E_PID" 30 || e2e_fail "Linux /c ended with status $E2E_STATUS"
    sed -n '/^\[Einstellungen\]/,/^\[/p' "$XDG_CONFIG_HOME/OrvelBS/OrvelBS.conf" | grep '=' | sort \
        >"$E2E_DIR/linux.txt"
    diff "$E2E_DIR/linux.txt" "$E2E_DIR/win.txt" >&2 || e2e_fail "Linux and Windows store differently"
else
    e2e_skip_case "linux" "no Linux program to compare with"
fi

# --- a bad box: its message, nothing stored, the dialog stays with the focus on that box
before=$(registry)
win /c
focus Einstellungen >/dev/null || e2e_fail "no settings dialog (bad box)"
retype "abc"
xdotool key Return
text=$(win_wait_box) || e2e_fail "no message for a bad box"
grep -q "Bitte bei „Masse eines Objekts“ eine Zahl eingeben." <<<"$text" || e2e_fail "the message says: $text"
box=$(e2e_wait_message_box) || e2e_fail "no message window for a bad box"
[ "$(registry)" = "$before" ] || e2e_fail "a bad box stored something"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key Return
e2e_wait_until 10 gone OrvelBS || e2e_fail "the message stays"
focus Einstellungen >/dev/null || e2e_fail "the dialog did not stay"
xdotool type --delay 20 "5"
xdotool key Return
e2e_wait_exit "$E2E_PID" 30 || e2e_fail "/c ended with status $E2E_STATUS"
[ "$(value Masse)" = 5 ] || e2e_fail "the focus was not on the bad box: Masse=$(value Masse)"

# --- Abbrechen and Escape store nothing
before=$(registry)
for leave in Escape "Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return"; do
    win /c
    focus Einstellungen >/dev/null || e2e_fail "no settings dialog ($leave)"
    retype "1"
    # shellcheck disable=SC2086
    xdotool key $leave
    e2e_wait_exit "$E2E_PID" 30 || e2e_fail "$leave: status $E2E_STATUS"
    [ "$(registry)" = "$before" ] || e2e_fail "$leave stored something"
done

# --- the chooser: a new file is stored; an existing one asks, No keeps it, Yes deletes it
win /c
dialog=$(focus Einstellungen) || e2e_fail "no settings dialog (chooser)"
pick() { # $1: the path typed into the save dialog
    click_twips "$dialog" 120 3960 1575 375
    local i id="" w
    for ((i = 0; i < 100; i++)); do
        for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            case "$(xdotool getwindowname "$w")" in Einstellungen | OrvelBS | openbox) ;; *) id=$w ;; esac
        done
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || e2e_fail "no save dialog"
    xdotool windowactivate --sync "$id" >/dev/null 2>&1
    xdotool key ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key Return
}
wolke='C:\orvel-dialogs\wolke' alt='C:\orvel-dialogs\alt.dat'
pick "$wolke"
e2e_wait_until 20 test "$(value Datei)" = "$wolke.dat" || e2e_fail "new file: Datei=$(value Datei)"
printf 'x' >"$files/alt.dat"
pick "$alt"
question=$(win_wait_box) || e2e_fail "no question for an existing file"
grep -q "Datei existiert bereits. Vorhandene Datei neu erstellen?" <<<"$question" ||
    e2e_fail "the question says: $question"
box=$(e2e_wait_message_box) || e2e_fail "no question window for an existing file"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key Return # No is preselected
e2e_wait_until 20 test "$(value Datei)" = "$alt" || e2e_fail "No: Datei=$(value Datei)"
[ -f "$files/alt.dat" ] || e2e_fail "No deleted the file"
pick "$wolke.dat"
e2e_wait_until 20 test "$(value Datei)" = "$wolke.dat" || e2e_fail "back: Datei=$(value Datei)"
pick "$alt"
box=$(e2e_wait_message_box) || e2e_fail "no question the second time"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key Escape # Cancel
e2e_wait_until 10 gone OrvelBS || e2e_fail "the question stays"
[ "$(value Datei)" = "$wolke.dat" ] || e2e_fail "Cancel stored: $(value Datei)"
[ -f "$files/alt.dat" ] || e2e_fail "Cancel deleted the file"
pick "$alt"
box=$(e2e_wait_message_box) || e2e_fail "no question the third time"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key y # Yes
e2e_wait_until 20 test ! -e "$files/alt.dat" || e2e_fail "Yes kept the file"
e2e_wait_until 20 test "$(value Datei)" = "$alt" || e2e_fail "Yes: Datei=$(value Datei)"

# --- the viewer: maximised, a drag turns the view, the angles come back into the dialog
printf '%s\n' "1 0 0 0 0 0" "-1 0 0 0 0 0" "0 1 0 0 0 0" | e2e_write_objects "$files/alt.dat"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
click_twips "$dialog" 1800 3960 1575 375
viewer=$(e2e_wait_window Objektpositionen 30) || e2e_fail "no viewer"
e2e_wait_until 10 eval '[ "$(e2e_window_area "$viewer" | cut -d" " -f3)" -gt 1000 ]' ||
    e2e_fail "the viewer is not maximised: $(e2e_window_area "$viewer")"
read -r x y w h < <(e2e_window_area "$viewer")
xdotool mousemove $((x + 300)) $((y + 300)) mousedown 1
for step in 30 60 90 120 150; do xdotool mousemove $((x + 300 + step)) $((y + 300)); sleep 0.05; done
xdotool mouseup 1
xdotool windowactivate --sync "$viewer" >/dev/null 2>&1
xdotool key alt+F4
e2e_wait_until 20 gone Objektpositionen || e2e_fail "the viewer does not close"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool key Return
e2e_wait_exit "$E2E_PID" 30 || e2e_fail "/c ended with status $E2E_STATUS"
# 150 pixels at 96 dpi are 2250 twips, 3.75 radians, from the stored 90 degrees: 5.32 radians,
# -0.962388980384686 once reduced to -pi..pi.
python3 -c 'import sys; t = float(sys.argv[1]); sys.exit(abs(t + 0.962388980384686) > 1e-9)' \
    "$(value Theta)" || e2e_fail "the drag's angle did not come back: Theta=$(value Theta)"

# --- the password: /a sets it, /s asks for it
win /a
focus Passwort-Eingabe >/dev/null || e2e_fail "no set-password dialog"
xdotool type --delay 20 "geheim"
xdotool key Tab
xdotool type --delay 20 "geheim"
xdotool key Return
e2e_wait_exit "$E2E_PID" 30 || e2e_fail "/a ended with status $E2E_STATUS"
value Passwort | grep -q '^\$argon2id\$' || e2e_fail "no hash stored: $(value Passwort)"

start_saver() {
    # A heavy cloud, so that every frame moves it.
    wine reg add "$key" /v Masse /t REG_SZ /d 5E+25 /f >/dev/null 2>&1
    printf '%s\n' "1 0 0 0 0 0" "-1 0 0 0 0 0" "0 1 0 0 0 0" | e2e_write_objects "$files/alt.dat"
    before=$(md5sum <"$files/alt.dat")
    win /s
    saver=$E2E_PID
    focus OrvelBS >/dev/null || e2e_fail "no saver window"
    e2e_wait_lit saver 0 || e2e_fail "the saver draws no cloud"
}
# The waking key and the password at once, as fast as one types.
start_saver
xdotool key a type --delay 15 "geheim"
xdotool key Return
e2e_wait_exit "$saver" 60 || e2e_fail "typed at once: /s ended with status $E2E_STATUS"
[ "$(md5sum <"$files/alt.dat")" != "$before" ] || e2e_fail "typed at once: the run was not saved"

# A wrong password keeps it running; the right one ends it.
start_saver
xdotool key a
e2e_wait_window Passwort-Abfrage 20 >/dev/null || e2e_fail "a key shows no question"
e2e_screenshot "$E2E_DIR/unlock.png"
xdotool type --delay 20 "falsch"
xdotool key Return
e2e_wait_until 20 gone Passwort-Abfrage || e2e_fail "the question stays after a wrong password"
kill -0 "$saver" 2>/dev/null || e2e_fail "a wrong password ended the run"
# Under Wine the window manager gives the keyboard back to no window of the saver's; a real
# movement is the other way to ask.
xdotool mousemove 200 200 sleep 0.2 mousemove 600 500
e2e_wait_window Passwort-Abfrage 20 >/dev/null || e2e_fail "no question the second time"
xdotool key Tab Home shift+End
xdotool type --delay 15 "geheim"
xdotool key Return
e2e_wait_exit "$saver" 60 || e2e_fail "/s ended with status $E2E_STATUS"
[ "$(md5sum <"$files/alt.dat")" != "$before" ] || e2e_fail "the run was not saved"
e2e_done "PASS"
