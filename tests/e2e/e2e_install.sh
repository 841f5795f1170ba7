#!/bin/bash
# cmake --install puts the program in bin/, the screen-saver entry where the daemon's settings
# tool looks and the settings dialog's menu entry in applications/; the entry's command runs
# the saver in the daemon's window, and /p 1234 ends at once.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
BUILD=${ORVEL_BUILD_DIR:?ORVEL_BUILD_DIR names the build folder}
e2e_init
PREFIX="$E2E_DIR/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$E2E_DIR/install.log" 2>&1 ||
    { cat "$E2E_DIR/install.log" >&2; e2e_fail "cmake --install failed"; }
BIN="$PREFIX/bin/OrvelBS"
XML="$PREFIX/share/xscreensaver/config/orvelbs.xml"
DESKTOP="$PREFIX/share/applications/orvelbs-einstellungen.desktop"
for f in "$BIN" "$XML" "$DESKTOP"; do [ -f "$f" ] || e2e_fail "not installed: $f"; done
[ -x "$BIN" ] || e2e_fail "$BIN is not executable"

ARG=$(python3 - "$XML" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "screensaver", root.tag
assert root.get("name") == "OrvelBS" and root.get("_label") == "OrvelBS", root.attrib
assert root.findtext("_description", "").strip(), "no description"
commands = root.findall("command")
assert len(commands) == 1, commands
print(commands[0].get("arg"))
PY
) || e2e_fail "orvelbs.xml is not a screen-saver entry"

grep -qx 'Type=Application' "$DESKTOP" || e2e_fail "desktop entry: no Type=Application"
grep -qx 'Name=OrvelBS Einstellungen' "$DESKTOP" || e2e_fail "desktop entry: wrong Name"
grep -qx 'Exec=OrvelBS /c' "$DESKTOP" || e2e_fail "desktop entry: wrong Exec"

# A preview request ends at once, without a display.
( unset DISPLAY; timeout 10 "$BIN" /p 1234 ) || e2e_fail "/p 1234 did not end at once with 0"

# The entry's command draws into the daemon's window and saves on SIGTERM.
e2e_start_xvfb 640x480x24
DATA="$E2E_DIR/wolke.dat"
e2e_write_settings "Datei=$DATA" Anzahl=50
HOST=$(e2e_host_window 0 0 320 240) || e2e_fail "the helper made no window"
# shellcheck disable=SC2086 # the entry's argument text is split like the daemon's command line
XSCREENSAVER_WINDOW=$HOST e2e_start "$BIN" $ARG
SAVER=$E2E_PID
e2e_wait_drawn hack 0 0 320 240 || e2e_fail "the entry's command \"$ARG\" did not run the saver"
kill -TERM "$SAVER"
e2e_wait_exit "$SAVER" 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
[ "$(stat -c %s "$DATA" 2>/dev/null)" = $((50 * 48)) ] || e2e_fail "the cloud was not saved"
echo "e2e_install: ok"
