#!/usr/bin/env bash
# Paths as "Datei": one of about 4090 characters and one beyond the system's limit for a whole
# path load and save; a name that is not UTF-8 loads the file of exactly that name (not a new
# cloud under a mangled one); a relative name lives in the per-user data folder, not in the
# folder the saver was started from.
# Usage: e2e_paths.sh PATH_TO_OrvelBS
prog=${1:?path to OrvelBS}
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init

# run_saver NAME: one run that ends on a key press with status 0.
run_saver() {
    local win
    e2e_fresh_display 1024x768x24
    e2e_start "$prog" /s
    win=$(e2e_wait_pid_window "$E2E_PID" OrvelBS) || e2e_fail "$1: no saver window"
    e2e_wait_frames 1 || e2e_fail "$1: the saver draws no frame"
    e2e_key_to "$win" x || e2e_fail "$1: the key did not reach the saver"
    e2e_wait_exit "$E2E_PID" 30
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "$1: status $E2E_STATUS"
}

nine_bodies() {
    for i in 1 2 3 4 5 6 7 8 9; do echo "$i 0 0 0 0 0"; done | e2e_write_objects "$1"
}

# Long paths: nested folders of 200 characters each.
for total in 4090 5000; do
    path=$(python3 - "$E2E_DIR/long$total" "$total" <<'PY'
import os, sys
base, total = sys.argv[1], int(sys.argv[2])
os.mkdir(base)
fd = os.open(base, os.O_RDONLY)
path = base
while len(path) + len("/o.dat") < total:
    name = "d" * min(200, total - len(path) - len("/o.dat") - 1)
    os.mkdir(name, dir_fd=fd)
    nfd = os.open(name, os.O_RDONLY, dir_fd=fd)
    os.close(fd)
    fd = nfd
    path += "/" + name
os.close(fd)
print(path + "/o.dat")
PY
)
    e2e_write_settings "Datei=$path" "Anzahl=4"
    run_saver "long $total"
    size=$(python3 -c 'import os, sys
p = sys.argv[1]
fd = os.open("/", os.O_RDONLY)
parts = p.strip("/").split("/")
for d in parts[:-1]:
    n = os.open(d, os.O_RDONLY, dir_fd=fd); os.close(fd); fd = n
print(os.stat(parts[-1], dir_fd=fd).st_size)' "$path") || e2e_fail "long $total: not saved"
    [ "$size" -eq $((4 * 48)) ] || e2e_fail "long $total: $size bytes"
    run_saver "long $total, second run" # loads what the first one saved
    echo "long $total: saved and loaded"
done

# A name that is not UTF-8, written into the settings file as its bytes.
latin="$E2E_DIR/latin"
mkdir -p "$latin"
name=$(printf 'caf\xe9\xff.dat')
nine_bodies "$latin/$name"
mkdir -p "$XDG_CONFIG_HOME/OrvelBS"
printf '[Einstellungen]\nDatei=%s\nAnzahl=100\n' "$latin/$name" >"$XDG_CONFIG_HOME/OrvelBS/OrvelBS.conf"
run_saver "not UTF-8"
[ "$(ls -A "$latin" | wc -l)" -eq 1 ] || e2e_fail "not UTF-8: another file appeared: $(ls -A "$latin")"
[ "$(stat -c %s "$latin/$name")" -eq $((9 * 48)) ] || e2e_fail "not UTF-8: not the file's 9 objects"
echo "not UTF-8: loaded and saved under its own name"

# A relative name, with the saver started from another folder. Not from a subshell: the X
# server that run_saver starts would be known only there and outlive the test.
mkdir -p "$E2E_DIR/cwd"
e2e_write_settings "Datei=relativ.dat" "Anzahl=6"
cd "$E2E_DIR/cwd" || e2e_fail "relative: no folder"
run_saver relative
cd "$OLDPWD" || exit 1
[ -e "$E2E_DIR/cwd/relativ.dat" ] && e2e_fail "relative: saved into the working folder"
found=$(find "$XDG_DATA_HOME" -name relativ.dat)
[ -n "$found" ] || e2e_fail "relative: not in the data folder"
[ "$(stat -c %s "$found")" -eq $((6 * 48)) ] || e2e_fail "relative: size"
echo "relative: in $found"
