# Helpers for the whole-program tests of OrvelBS.scr under Wine, on top of the Linux tests'
# library (Xvfb, xdotool, object files). Source it, then call win_init PROGRAM HELPER.
#
# Every test has a Wine prefix of its own ($E2E_DIR/wine, a copy of the build's prepared one):
# its own wineserver, registry, files and window list, so that tests run side by side at any
# ctest -j and nothing of one test reaches another. (Keys go to the test's own display.)
source "${ORVEL_E2E_LIB:?ORVEL_E2E_LIB names the Linux tests library}"

WIN_DIR=""     # the program's folder (a copy of OrvelBS.scr, the portable case)
WIN_HELPER=""  # win_helper.exe
WIN_KEY='HKCU\Software\VB and VBA Program Settings\OrvelBS\Einstellungen'

win_cleanup() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        wineserver -k 2>/dev/null
        wineserver -w 2>/dev/null
    fi
    e2e_cleanup
}

# win_prefix DIR: makes DIR a fresh Wine prefix (a copy of the prepared one) and makes it the
# one that wine and wineserver use from now on (WINEPREFIX). win_init gives each test one.
win_prefix() {
    "${ORVEL_WINE_RUN:?ORVEL_WINE_RUN names wine-run.sh of the Windows build}" --prefix "$1" ||
        e2e_fail "no Wine prefix at $1"
    [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX" ] || wineserver -k 2>/dev/null
    export WINEPREFIX=$1
    win_install_fonts
    # The server and the system processes start now, with no output of the test's held open
    # by them. (Not for good: "wineserver -w" waits for a program and what it started.)
    wine wineboot </dev/null >/dev/null 2>&1
}

win_init() {
    local program=${1:?path to OrvelBS.scr} helper=${2:?path to win_helper.exe}
    e2e_init
    trap win_cleanup EXIT
    export WINEARCH=win64 WINEDEBUG=-all
    # No desktop integration, no .NET or Gecko installers.
    export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
    win_prefix "$E2E_DIR/wine"
    WIN_DIR="$E2E_DIR/prog"
    mkdir -p "$WIN_DIR"
    cp "$program" "$WIN_DIR/OrvelBS.scr"
    WIN_HELPER="$E2E_DIR/win_helper.exe"
    cp "$helper" "$WIN_HELPER"
}

# win_install_fonts: the fonts of Windows as far as Debian has them (fonts-wine: MS Sans Serif,
# Tahoma, Symbol, ...) in the prefix's Fonts folder, where a Windows user has them. Wine 8
# as Debian ships it does not find them in its own data folder, and the dialogs would come out
# in DejaVu Sans. Linked, not copied; a missing package leaves the prefix as it is.
win_install_fonts() {
    local dir=/usr/share/wine/fonts font
    [ -d "$dir" ] || return 0
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    for font in "$dir"/*; do
        [ -e "$WINEPREFIX/drive_c/windows/Fonts/${font##*/}" ] ||
            ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/${font##*/}"
    done
}

# win_path UNIX_PATH: the same file as Wine's Windows programs name it (drive Z: is /).
win_path() {
    local p
    p=$(realpath -m "$1")
    echo "Z:${p//\//\\}"
}

# win_set_settings NAME=VALUE ...: REG_SZ values of the program's key, written in one import
# (UTF-16, so any character goes). NAME:dword=N writes a REG_DWORD, NAME:binary=HEX a REG_BINARY.
win_set_settings() {
    python3 - "$E2E_DIR/settings.reg" "$WIN_KEY" "$@" <<'PY'
import sys
out, key, pairs = sys.argv[1], sys.argv[2], sys.argv[3:]
lines = ["Windows Registry Editor Version 5.00", "", "[" + key.replace("HKCU", "HKEY_CURRENT_USER") + "]"]
for p in pairs:
    name, value = p.split("=", 1)
    if name.endswith(":dword"):
        lines.append('"%s"=dword:%08x' % (name[:-6], int(value)))
    elif name.endswith(":sz-bytes"):
        lines.append('"%s"=hex(1):%s' % (name[:-9], ",".join(value[i:i + 2] for i in range(0, len(value), 2))))
    elif name.endswith(":binary"):
        lines.append('"%s"=hex:%s' % (name[:-7], ",".join(value[i:i + 2] for i in range(0, len(value), 2))))
    else:
        lines.append('"%s"="%s"' % (name, value.replace("\\", "\\\\").replace('"', '\\"')))
open(out, "w", encoding="utf-16", newline="\r\n").write("\n".join(lines) + "\n\n")
PY
    # With Wine's own error messages (shown only on a failure): a status 1 with nothing said
    # otherwise leaves no trace of whether reg.exe, the loader or the server gave up.
    WINEDEBUG=-all,err+all wine reg import "$(win_path "$E2E_DIR/settings.reg")" >"$E2E_DIR/reg.out" 2>&1 ||
        e2e_fail "reg import (status $?): $(tr -d '\r' <"$E2E_DIR/reg.out" | tail -n 20)"
}

# win_setting NAME: prints "TYPE VALUE" of one value of the program's key (REG_SZ text as it
# is, other types as `reg export` writes them); returns 1 when there is none. Read from an
# export, which is UTF-16 and so exact where the console's code page is not.
win_setting() {
    rm -f "$E2E_DIR/export.reg"
    wine reg export "$WIN_KEY" "$(win_path "$E2E_DIR/export.reg")" /y >/dev/null 2>&1 || return 1
    python3 - "$E2E_DIR/export.reg" "$1" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-16").read()
for line in text.splitlines():
    m = re.match(r'^"((?:[^"\\]|\\.)*)"=(.*)$', line)
    if not m or m.group(1) != sys.argv[2]:
        continue
    v = m.group(2)
    if v.startswith('"'):
        print("REG_SZ " + re.sub(r'\\(.)', r'\1', v[1:-1]))
    else:
        print(v)
    sys.exit(0)
sys.exit(1)
PY
}

# win_start ARGS...: the program of WIN_DIR (or $WIN_PROGRAM) under Wine, in the background.
win_start() {
    e2e_start wine "${WIN_PROGRAM:-$WIN_DIR/OrvelBS.scr}" "$@"
}

# win_helper ARGS...: runs the helper and prints its output (CR dropped).
win_helper() {
    wine "$WIN_HELPER" "$@" 2>/dev/null | tr -d '\r'
    return "${PIPESTATUS[0]}"
}

# win_wait_saver [TIMEOUT]: waits until the saver's window is on the screen and has drawn a
# frame: some lit pixels below the labels. Prints the window id.
win_wait_saver() {
    local timeout=${1:-30} id i
    for ((i = 0; i < timeout * 4; i++)); do
        id=$(xdotool search --onlyvisible --name '^OrvelBS$' 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            e2e_screenshot "$E2E_DIR/wait.png"
            if [ "$(win_lit_pixels "$E2E_DIR/wait.png" 0 120 10000 10000)" -gt 0 ]; then
                echo "$id"
                return 0
            fi
        fi
        sleep 0.25
    done
    return 1
}

# win_lit_pixels IMAGE X Y W H: how many pixels of that part of the image are not black.
win_lit_pixels() {
    python3 - "$@" <<'PY'
import subprocess, sys
img, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
size = subprocess.run(["identify", "-format", "%w %h", img], capture_output=True, text=True).stdout.split()
W, H = int(size[0]), int(size[1])
data = subprocess.run(["convert", img, "-alpha", "off", "-depth", "8", "rgb:-"], capture_output=True).stdout
n = 0
for row in range(max(0, y), min(H, y + h)):
    line = data[(row * W + max(0, x)) * 3:(row * W + min(W, x + w)) * 3]
    n += sum(1 for i in range(0, len(line), 3) if line[i] or line[i + 1] or line[i + 2])
print(n)
PY
}

# win_wait_box [TIMEOUT]: waits for the program's message box and prints its texts.
win_wait_box() {
    local timeout=${1:-30} i text
    for ((i = 0; i < timeout * 4; i++)); do
        if text=$(win_helper boxtext) && [ -n "$text" ]; then
            echo "$text"
            return 0
        fi
        sleep 0.25
    done
    return 1
}

# win_close_box: closes the program's message box as its OK button does (WM_CLOSE), without
# depending on where the keyboard focus is at that moment.
win_close_box() {
    win_helper close '#32770' || e2e_fail "no message box to close"
}

# win_check_records FILE N: the file holds exactly N whole 48-byte records, all finite.
win_check_records() {
    python3 - "$1" "$2" <<'PY'
import math, struct, sys
d = open(sys.argv[1], "rb").read()
want = int(sys.argv[2])
if len(d) != 48 * want:
    sys.exit("%s: %d bytes, not %d records" % (sys.argv[1], len(d), want))
for i in range(want):
    if not all(math.isfinite(v) for v in struct.unpack_from("<6d", d, 48 * i)):
        sys.exit("record %d is not finite" % (i + 1))
PY
}
