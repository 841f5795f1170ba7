# The settings dialog of the real program under Xvfb: it opens for an empty command line and
# for /c:1234 and -C:1234, Enter stores the shown defaults, Escape stores nothing.
# Usage: bash e2e_settings.sh PATH_TO_OrvelBS
program=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
e2e_start_xvfb

conf="$XDG_CONFIG_HOME/OrvelBS/OrvelBS.conf"

# press KEY ARGS...: starts the program with ARGS, waits for the dialog and sends KEY to it.
press() {
    local key=$1 id
    shift
    e2e_start "$program" "$@"
    id=$(e2e_wait_window Einstellungen) || e2e_fail "no settings dialog for '$*'"
    xdotool windowfocus --sync "$id" || e2e_fail "cannot focus the dialog"
    sleep 0.3
    xdotool key "$key"
    e2e_wait_exit "$E2E_PID" 20
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS for '$*'"
}

# Enter with nothing stored: exactly the nine parameters as shown.
press Return
[ -f "$conf" ] || e2e_fail "Enter stored nothing"
expected="[Einstellungen]
Anzahl=100
Lambda=1
Linien=False
Masse=5E+25
Phi=0
Radius=1E+15
Theta=0
Zeit=2
rotieren=False"
actual=$(grep -v '^$' "$conf" | { read -r head; echo "$head"; sort; })
[ "$actual" = "$expected" ] || e2e_fail "stored after Enter:
$actual"

# Escape after a stored mass: the store stays as it was.
e2e_write_settings "Masse=7" "Zeit=3"
cp "$conf" "$E2E_DIR/before.conf"
press Escape /c:1234
cmp -s "$conf" "$E2E_DIR/before.conf" || e2e_fail "Escape changed the store: $(cat "$conf")"
# A host's dash form is the letter too, never an unknown option.
press Escape -C:1234
cmp -s "$conf" "$E2E_DIR/before.conf" || e2e_fail "Escape changed the store: $(cat "$conf")"

# /c:1234 opens the same dialog; Enter stores what it shows, the stored texts included.
press Return /c:1234
grep -qx 'Masse=7' "$conf" || e2e_fail "Enter lost the stored mass: $(cat "$conf")"
grep -qx 'Zeit=3' "$conf" || e2e_fail "Enter lost the stored time step: $(cat "$conf")"
grep -qx 'Radius=1E+15' "$conf" || e2e_fail "Enter did not store the radius: $(cat "$conf")"
echo "e2e_settings: ok"
