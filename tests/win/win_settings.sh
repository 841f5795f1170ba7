# OrvelBS.scr's settings under Wine: read from the registry where the platform keeps them
# (HKCU\Software\VB and VBA Program Settings\OrvelBS\Einstellungen), numbers in the user's
# locale, a REG_DWORD as its number; a broken value gives a German message and writes nothing.
# A password in the older scrambled form unlocks with its password and is replaced there by a
# hash; a wrong password leaves the saver running.
# Usage: bash win_settings.sh PATH_TO_OrvelBS.scr PATH_TO_win_helper.exe
source "${ORVEL_WIN_LIB:-$(dirname "$0")/winlib.sh}"
win_init "$1" "$2"
e2e_start_xvfb 1024x768x24

wolke="$E2E_DIR/wolke.dat"
# run_and_key ARGS...: /s until a frame is drawn, then a key; expects exit status 0.
run_and_key() {
    win_start /s
    local saver=$E2E_PID
    win_wait_saver >/dev/null || e2e_fail "no saver frame with $*"
    xdotool key space
    e2e_wait_exit "$saver" 30
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS with $*"
}

# Read where they belong: "Datei", "Anzahl" (also as a REG_DWORD), a German "Masse".
win_set_settings "Datei=$(win_path "$wolke")" "Anzahl=7" "Masse=5,5E+25" "Linien=True"
LC_ALL=de_DE.UTF-8 run_and_key "Anzahl=7 under a German locale"
win_check_records "$wolke" 7 || e2e_fail "the stored Anzahl and Datei were not used"
[ ! -e "$WIN_DIR/OrvelBS.dat" ] || e2e_fail "the default file was written, not Datei's"
rm -f "$wolke"
win_set_settings "Anzahl:dword=9" "Masse=5E+25"
run_and_key "Anzahl as REG_DWORD 9"
win_check_records "$wolke" 9 || e2e_fail "a REG_DWORD Anzahl was not read as its number"
[ "$(win_setting Datei)" = "REG_SZ $(win_path "$wolke")" ] || e2e_fail "Datei changed: $(win_setting Datei)"

# A "Datei" longer than Windows' plain file calls take: the file there is found and continued,
# not replaced by a new cloud of "Anzahl". (Wine takes such names in the plain calls too, so
# this shows the whole way works, not that the long form of the name is used.)
long="$E2E_DIR/$(printf 'Ordner-mit-einem-langen-Namen-%02d/' $(seq 1 9))wolke.dat"
mkdir -p "$(dirname "$long")"
python3 -c 'import struct,sys; sys.stdout.buffer.write(struct.pack("<6d", 1e11, 0, 0, 0, 0, 0) * 5)' \
    >"$long"
[ "${#long}" -gt 300 ] || e2e_fail "the long path is only ${#long} characters"
win_set_settings "Datei=$(win_path "$long")" "Anzahl=7" "Masse=5E+25"
run_and_key "a Datei of ${#long} characters"
win_check_records "$long" 5 || e2e_fail "the file at the long path was not continued"
win_set_settings "Datei=$(win_path "$wolke")"

# A number in another locale's form, and text in a number: a German message, nothing written.
rm -f "$wolke"
for bad in "Masse=5,5E+25" "Zeit=abc"; do
    win_set_settings "Anzahl=7" "Masse=5E+25" "$bad"
    win_start /s
    text=$(win_wait_box) || e2e_fail "$bad: no message"
    echo "$text" | grep -q "Einstellung" || e2e_fail "$bad: the message names no setting: $text"
    win_close_box
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 1 ] || e2e_fail "$bad: exit status $E2E_STATUS"
    [ ! -e "$wolke" ] || e2e_fail "$bad: an object file was written"
done

# The older scrambled form of "Sonne-42" (each Windows-1252 code c as c * 171 + 59 mod 256).
old=$(python3 -c '
print(bytes((c * 171 + 59) % 256 for c in b"Sonne-42").decode("cp1252", errors="strict"))')
win_set_settings "Anzahl=7" "Masse=5E+25" "Zeit=1" "Passwort=$old"
[ "$(win_setting Passwort)" = "REG_SZ $old" ] || e2e_fail "the scrambled form was not stored"
win_start /s
saver=$E2E_PID
win_wait_saver >/dev/null || e2e_fail "no frame with a password set"
# Anyone who can read the settings can undo the older form: it is a hash from this start on,
# before any unlock.
stored=$(win_setting Passwort)
case "$stored" in
"REG_SZ \$argon2id\$"*) ;;
*) e2e_fail "the start left the scrambled form: $stored" ;;
esac
e2e_gone_question() { ! xdotool search --onlyvisible --name '^Passwort-Abfrage$' >/dev/null 2>&1; }
# answer TEXT: the unlock question comes up for a real movement (after a wrong password the
# keyboard under Wine is with no window of the saver's); TEXT, in place of the text that the
# question keeps from its last showing, and Enter answer it.
answer() {
    local id
    xdotool mousemove 100 100 sleep 0.2 mousemove 400 300
    id=$(e2e_wait_window "Passwort-Abfrage" 20) || e2e_fail "no unlock question"
    xdotool key Tab Home shift+End
    xdotool type --delay 30 "$1"
    xdotool key Return
    for ((i = 0; i < 80; i++)); do
        xdotool search --onlyvisible --name '^Passwort-Abfrage$' >/dev/null 2>&1 || return 0
        sleep 0.25
    done
    e2e_fail "the unlock question stayed open after '$1'"
}
# Escape does nothing: the question has no cancel button.
xdotool key x
question=$(e2e_wait_window "Passwort-Abfrage" 20) || e2e_fail "no unlock question"
read -r qx qy qw qh < <(e2e_window_area "$question")
e2e_screenshot "$E2E_DIR/question.png"
# The keys typed after Escape show in the question's box: by then it has taken the Escape.
xdotool key Escape && xdotool type --delay 30 "xxxx"
e2e_wait_change "$E2E_DIR/question.png" question-typed "$qx" "$qy" "$qw" "$qh" 40 ||
    e2e_fail "the unlock question showed no key typed after Escape"
xdotool search --onlyvisible --name '^Passwort-Abfrage$' >/dev/null 2>&1 ||
    e2e_fail "Escape closed the unlock question"
win_helper close '#32770' || e2e_fail "no question to close"
e2e_wait_until 20 e2e_gone_question || e2e_fail "the close box left the question open"
kill -0 "$saver" 2>/dev/null || e2e_fail "the close box ended the run"
answer "sonne-42"
e2e_still_running "$saver" 1.5 || e2e_fail "a wrong password ended the run"
[ "$(win_setting Passwort)" = "$stored" ] || e2e_fail "a wrong password changed Passwort"
answer "Sonne-42"
e2e_wait_exit "$saver" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS after the right password"
win_check_records "$wolke" 7 || e2e_fail "the unlocked run did not save"
[ "$(win_setting Passwort)" = "$stored" ] || e2e_fail "the unlock rewrote the hash"

# The hash now in force: the old form's password still unlocks, through the hash.
win_start /s
saver=$E2E_PID
win_wait_saver >/dev/null || e2e_fail "no frame with the hash set"
answer "Sonne-42"
e2e_wait_exit "$saver" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "the hash does not unlock with the password"
[ "$(win_setting Passwort)" = "$stored" ] || e2e_fail "an unlock by the hash rewrote it"

# A value that is no text keeps the saver locked: a key asks for the password, and the
# question says that the stored one is damaged. So does a number, whose digits undone as the
# older form would give a password anyone can compute (5: "î"), and a text of NULs alone,
# which is no empty text.
for bad in "Passwort:binary=00ff" "Passwort:dword=5" "Passwort:sz-bytes=00000000"; do
    win_set_settings "$bad"
    win_start /s
    saver=$E2E_PID
    win_wait_saver >/dev/null || e2e_fail "$bad: no frame"
    xdotool key x
    e2e_wait_window "Passwort-Abfrage" 20 >/dev/null || e2e_fail "$bad left the saver open"
    win_helper boxtext Passwort-Abfrage | grep -q "beschädigt" ||
        e2e_fail "$bad: the question does not say that the password is damaged"
    xdotool key Return
    e2e_still_running "$saver" 1.5 || e2e_fail "$bad: an empty answer unlocked it"
    win_helper endsession OrvelBS.frmBildschirm >/dev/null # a log-off ends it
    e2e_wait_exit "$saver" 30
done

# Switched from German to English: "Einstellungen" shows the stored "0,5" as it is, and OK
# names its box instead of storing a 0.
win_set_settings "Passwort=" "Theta=0,5"
LC_ALL=C.UTF-8 win_start /c
dialog=$(e2e_wait_window Einstellungen 30) || e2e_fail "no settings dialog"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || xdotool windowfocus --sync "$dialog"
xdotool key Return
box=$(win_wait_box 30) || e2e_fail "OK with a German Theta under English said nothing"
grep -q 'Theta' <<<"$box" || e2e_fail "OK's message does not name Theta: $box"
win_close_box
no_box() { ! win_helper boxtext >/dev/null; }
e2e_wait_until 30 no_box || e2e_fail "the message box stays"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the dialog closed after the refusal"
win_helper close '#32770' >/dev/null || e2e_fail "no dialog to close"
e2e_wait_exit "$E2E_PID" 30
[ "$(win_setting Theta)" = "REG_SZ 0,5" ] || e2e_fail "Theta was rewritten: $(win_setting Theta)"
echo "win_settings: ok"
