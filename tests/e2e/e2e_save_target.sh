#!/usr/bin/env bash
# An object file that could never be saved is found when the run starts, not at its end: the
# run says so and does not run (no cloud, nothing written); the same holds for the per-user
# data folder when another user controls the way to it.
# Usage: e2e_save_target.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
e2e_start_xvfb 1280x800x24
other=41003 # a user id that owns nothing on the machine
d="$E2E_DIR/targets"
mkdir "$d"
mkfifo "$d/fifo.dat"
ln -s /dev/zero "$d/zero.dat"
ln -s /dev/urandom "$d/urandom.dat"
mkdir "$d/folder.dat"
ln -s "$d/loop2.dat" "$d/loop1.dat"
ln -s "$d/loop1.dat" "$d/loop2.dat"
ln -s "$d/gone.dat" "$d/dangling.dat"

# name|Datei|expected part of the message
while IFS='|' read -r name datei expected; do
    e2e_write_settings "Datei=$datei" "Anzahl=5"
    e2e_start "$prog" -root
    err="$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"
    e2e_wait_exit "$E2E_PID" 20
    [ "$E2E_STATUS" = 1 ] || e2e_fail "$name: status $E2E_STATUS"
    grep -q "$expected" "$err" || e2e_fail "$name: no \"$expected\": $(cat "$err")"
    grep -q "startet nicht" "$err" || e2e_fail "$name: not told before the run: $(cat "$err")"
done <<EOF
a FIFO|$d/fifo.dat|keine gewöhnliche Datei
a link to /dev/zero|$d/zero.dat|keine gewöhnliche Datei
a link to /dev/urandom|$d/urandom.dat|keine gewöhnliche Datei
a folder|$d/folder.dat|keine gewöhnliche Datei
a link loop|$d/loop1.dat|zu viele Verknüpfungen
a dangling link|$d/dangling.dat|führt zu keiner Datei
an empty Datei||keine Objektdatei angegeben
EOF
[ -e "$d/gone.dat" ] && e2e_fail "the dangling link's target was made"

# The data folder in a sticky shared folder, where another user made the program's folders
# and a link from the object file's name into a folder of his own.
shared="$E2E_DIR/shared"
mkdir -m 1777 "$shared"
chmod 1777 "$shared"
mkdir -p "$shared/OrvelBS/OrvelBS" "$shared/attacker"
ln -s "$shared/attacker/caught.dat" "$shared/OrvelBS/OrvelBS/OrvelBS.dat"
chown -R -h "$other:$other" "$shared/OrvelBS" "$shared/attacker"
chmod 0777 "$shared/attacker"
e2e_write_settings "Datei=OrvelBS.dat" "Anzahl=5"
XDG_DATA_HOME=$shared e2e_start "$prog" -root
err="$E2E_DIR/run$((${#E2E_PIDS[@]} - 1)).err"
e2e_wait_exit "$E2E_PID" 20
[ "$E2E_STATUS" = 1 ] || e2e_fail "shared data folder: status $E2E_STATUS"
grep -q "kann ein anderer Benutzer ändern" "$err" || e2e_fail "shared data folder: $(cat "$err")"
[ -e "$shared/attacker/caught.dat" ] && e2e_fail "the save followed the planted link"
echo "PASS"
