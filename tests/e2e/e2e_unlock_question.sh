#!/usr/bin/env bash
# The password dialogs as a user meets them: Enter on a focused Abbrechen in Passwort-Eingabe
# stores nothing; over the unlock question the pointer can be seen, over the saver it is hidden
# again once the question has gone; a stored password that no typed one can match is said in
# the question itself.
# Usage: e2e_unlock_question.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
cursor=${ORVEL_CURSOR_IMAGE:-${ORVEL_BUILD_DIR:-$(dirname "$prog")/..}/tests/orvel_cursor_image}
[ -x "$cursor" ] || e2e_fail "no cursor helper at $cursor"
e2e_init
e2e_start_xvfb 1280x800x24

conf="$XDG_CONFIG_HOME/OrvelBS/OrvelBS.conf"
objects="$E2E_DIR/wolke.dat"
e2e_write_settings "Datei=$objects" "Anzahl=5"

set_password() { # $1: the keys after the first entry's text, as xdotool key names
    e2e_start "$prog" /a
    e2e_wait_window "Passwort-Eingabe" >/dev/null || e2e_fail "no set-password dialog"
    xdotool type --delay 20 "$2"
    xdotool key Tab
    xdotool type --delay 20 "$2"
    # shellcheck disable=SC2086
    xdotool key $1
    e2e_wait_exit "$E2E_PID" 20 || e2e_fail "/a ended with status $E2E_STATUS"
}

# lit_pixels: how many pixels of the pointer's image can be seen.
lit_pixels() { "$cursor" | awk '{print $NF}'; }

# wait_lit OP N: waits until the pointer's lit pixel count compares to N with OP (-gt, -eq).
wait_lit() {
    local i n
    for ((i = 0; i < 100; i++)); do
        n=$(lit_pixels)
        [ "$n" "$1" "$2" ] && return 0
        sleep 0.05
    done
    echo "$n"
    return 1
}

# --- Enter on each button of Passwort-Eingabe presses that button
set_password "Return" "geheim"
first=$(grep '^Passwort=' "$conf")
grep -q 'argon2id' <<<"$first" || e2e_fail "Enter in the box stored no hash: $first"
set_password "Tab Tab Return" "q"
[ "$(grep '^Passwort=' "$conf")" = "$first" ] ||
    e2e_fail "Enter on Abbrechen changed the password: $(grep '^Passwort=' "$conf")"
set_password "Tab Return" "geheim"
[ "$(grep '^Passwort=' "$conf")" != "$first" ] || e2e_fail "Enter on OK stored nothing"

# --- the pointer: hidden over the saver, seen over the question
printf '%s\n' "1 0 0 0 0 0" "-1 0 0 0 0 0" "0 1 0 0 0 0" | e2e_write_objects "$objects"
e2e_start "$prog" /s
saver=$E2E_PID
e2e_wait_window OrvelBS >/dev/null || e2e_fail "no saver window"
wait_lit -eq 0 >/dev/null || e2e_fail "the pointer shows over the saver"
xdotool key a
id=$(e2e_wait_window "Passwort-Abfrage" 10) || e2e_fail "a key shows no unlock dialog"
read -r x y w h < <(e2e_window_area "$id")
xdotool mousemove $((x + w / 2)) $((y + h - 10))
n=$(wait_lit -gt 0) || e2e_fail "the pointer over the question cannot be seen ($n lit pixels)"
xdotool mousemove $((x + w + 200)) $((y + h + 200))
n=$(wait_lit -gt 0) || e2e_fail "the pointer beside the question cannot be seen ($n lit pixels)"

# A wrong password: once the question has gone, the pointer is hidden again.
xdotool key Tab
xdotool type --delay 20 "falsch"
xdotool key Return
for ((i = 0; i < 200; i++)); do
    [ -z "$(xdotool search --onlyvisible --name '^Passwort-Abfrage$' 2>/dev/null)" ] && break
    sleep 0.05
done
[ -z "$(xdotool search --onlyvisible --name '^Passwort-Abfrage$' 2>/dev/null)" ] ||
    e2e_fail "the question stays after a wrong password"
n=$(wait_lit -eq 0) || e2e_fail "the pointer shows over the saver after the question ($n)"
kill -0 "$saver" 2>/dev/null || e2e_fail "the saver ended after a wrong password"
normal_height=$h
kill -TERM "$saver"
e2e_wait_exit "$saver" 30 || e2e_fail "SIGTERM: status $E2E_STATUS"

# --- a stored hash that nothing can match: the question says so, below the box
e2e_write_settings "Datei=$objects" "Anzahl=5" 'Passwort=$argon2id$v=19$kaputt'
e2e_start "$prog" /s
saver=$E2E_PID
e2e_wait_window OrvelBS >/dev/null || e2e_fail "no saver window (damaged hash stored)"
xdotool key a
id=$(e2e_wait_window "Passwort-Abfrage" 10) || e2e_fail "no unlock dialog (damaged hash stored)"
read -r x y w h < <(e2e_window_area "$id")
[ "$h" -gt $((normal_height + 40)) ] ||
    e2e_fail "the question does not grow for its notice: $h, without it $normal_height"
e2e_screenshot "$E2E_DIR/notice.png"
# The notice's lines: dark text below the box, in the part the plain question does not have.
convert "$E2E_DIR/notice.png" -crop "$((w - 16))x$((h - normal_height - 8))+$((x + 8))+$((y + normal_height))" \
    +repage "$E2E_DIR/notice-part.png"
dark=$(convert "$E2E_DIR/notice-part.png" -colorspace Gray -threshold 50% -negate -format '%[fx:mean*w*h]' info:)
[ "${dark%.*}" -gt 100 ] || e2e_fail "no notice text below the box ($dark dark pixels)"
grep -q "beschädigt" "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err" && e2e_fail "said before any password was tried"
xdotool key Tab
xdotool type --delay 20 "kaputt"
xdotool key Return
for ((i = 0; i < 100; i++)); do
    grep -q "beschädigt" "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err" && break
    sleep 0.05
done
grep -q "beschädigt" "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err" ||
    e2e_fail "standard error does not say it: $(cat "$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err")"
kill -0 "$saver" 2>/dev/null || e2e_fail "a damaged hash unlocked the saver"
kill -TERM "$saver"
e2e_wait_exit "$saver" 30 || e2e_fail "SIGTERM: status $E2E_STATUS"
echo "PASS"
