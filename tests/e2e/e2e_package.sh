#!/bin/bash
# The Debian package as cpack builds it from this build: its name, fields and file list, lintian
# without errors or warnings, the manual page without groff warnings, and the program unpacked
# into a scratch root (dpkg -x): /p 1234 ends at once, a run in a stand-in host window draws and
# saves into the per-user data folder, and nothing is written beside the installed program.
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
BUILD=${ORVEL_BUILD_DIR:?ORVEL_BUILD_DIR names the build folder}
e2e_init
for tool in cpack dpkg-deb lintian groff desktop-file-validate; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/bootstrap.sh installs it)"
done

VERSION=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")
[ -n "$VERSION" ] || e2e_fail "no version in CPackConfig.cmake"
cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$E2E_DIR/pkg" >"$E2E_DIR/cpack.log" 2>&1 ||
    { cat "$E2E_DIR/cpack.log" >&2; e2e_fail "cpack failed"; }
DEB="$E2E_DIR/pkg/orvelbs_${VERSION}_$(dpkg --print-architecture).deb"
[ -f "$DEB" ] || e2e_fail "no $DEB: $(ls "$E2E_DIR/pkg")"

# Fields: the dependencies come from the program's libraries (libqt6gui6 holds Qt's X11 plugin).
[ "$(dpkg-deb -f "$DEB" Package)" = orvelbs ] || e2e_fail "wrong Package"
[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || e2e_fail "wrong Version"
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
for dep in libc6 libqt6gui6 libqt6widgets6 libsodium23 libx11-6; do
    [[ ",$DEPENDS," =~ [,\ ]$dep[\ ,] ]] || e2e_fail "Depends lacks $dep: $DEPENDS"
done
# Qt's Wayland plugin is a package of its own; without it the program runs on X only.
RECOMMENDS=$(dpkg-deb -f "$DEB" Recommends)
[[ ",$RECOMMENDS," =~ [,\ ]qt6-wayland[\ ,] ]] || e2e_fail "Recommends lacks qt6-wayland: $RECOMMENDS"

# The file list, exactly.
dpkg-deb -c "$DEB" | awk '{ p = $6; for (i = 7; i <= NF; i++) p = p " " $i; print p }' |
    sed 's|^\./||; s|/$||' | grep -v '^$' | sort >"$E2E_DIR/files"
sort >"$E2E_DIR/expected" <<'LIST'
usr
usr/bin
usr/bin/OrvelBS
usr/libexec
usr/libexec/xscreensaver
usr/libexec/xscreensaver/OrvelBS -> ../../bin/OrvelBS
usr/share
usr/share/applications
usr/share/applications/orvelbs-einstellungen.desktop
usr/share/applications/screensavers
usr/share/applications/screensavers/orvelbs.desktop
usr/share/doc
usr/share/doc/orvelbs
usr/share/doc/orvelbs/changelog.gz
usr/share/doc/orvelbs/copyright
usr/share/icons
usr/share/icons/hicolor
usr/share/icons/hicolor/scalable
usr/share/icons/hicolor/scalable/apps
usr/share/icons/hicolor/scalable/apps/orvelbs.svg
usr/share/man
usr/share/man/man1
usr/share/man/man1/OrvelBS.1.gz
usr/share/man/de
usr/share/man/de/man1
usr/share/man/de/man1/OrvelBS.1.gz
usr/share/xscreensaver
usr/share/xscreensaver/config
usr/share/xscreensaver/config/orvelbs.xml
LIST
diff "$E2E_DIR/expected" "$E2E_DIR/files" >&2 || e2e_fail "the package's files differ (< expected, > packaged)"

lintian --fail-on error,warning "$DEB" >"$E2E_DIR/lintian.log" 2>&1 ||
    { cat "$E2E_DIR/lintian.log" >&2; e2e_fail "lintian found errors or warnings"; }

ROOT="$E2E_DIR/root"
dpkg-deb -x "$DEB" "$ROOT" || e2e_fail "dpkg-deb -x failed"
MANS=(man1/OrvelBS.1.gz de/man1/OrvelBS.1.gz) # English, German
for man in "${MANS[@]}"; do
    zcat "$ROOT/usr/share/man/$man" | groff -ww -man -Tutf8 >"$E2E_DIR/man.txt" \
        2>"$E2E_DIR/man.err" || e2e_fail "groff failed on $man"
    [ ! -s "$E2E_DIR/man.err" ] || e2e_fail "groff warns on $man: $(head -n 5 "$E2E_DIR/man.err")"
    grep -q "OrvelBS $VERSION" "$E2E_DIR/man.txt" || e2e_fail "$man does not name $VERSION"
done
zcat "$ROOT/usr/share/man/de/man1/OrvelBS.1.gz" | groff -man -Tutf8 2>/dev/null | col -b |
    grep -q "BESCHREIBUNG" || e2e_fail "the German manual page is not German"
zcat "$ROOT/usr/share/doc/orvelbs/changelog.gz" | head -n 1 | grep -q "^orvelbs ($VERSION) " ||
    e2e_fail "the changelog's newest entry is not $VERSION"

BIN="$ROOT/usr/bin/OrvelBS"
HACK="$ROOT/usr/libexec/xscreensaver/OrvelBS"
# Each manual page names every option of the program's own usage text.
OPTIONS=$("$BIN" --help | grep -oE '^ +-[a-z-]+(, -[-a-z]+)*' | tr ',' '\n' | tr -d ' ' | sort -u)
[ "$(echo "$OPTIONS" | wc -l)" -gt 5 ] || e2e_fail "no options in the usage text: $OPTIONS"
for man in "${MANS[@]}"; do
    zcat "$ROOT/usr/share/man/$man" | groff -man -Tascii 2>/dev/null | col -b >"$E2E_DIR/man.ascii"
    for option in $OPTIONS; do
        grep -qE -- "(^|[^-a-z])$option([^-a-z]|$)" "$E2E_DIR/man.ascii" ||
            e2e_fail "$man does not name $option"
    done
done
[ "$("$BIN" --version)" = "OrvelBS $VERSION" ] || e2e_fail "--version: $("$BIN" --version)"
[ "$(readlink -f "$HACK")" = "$(readlink -f "$BIN")" ] || e2e_fail "the hosts' link does not reach $BIN"
( unset DISPLAY; timeout 10 "$BIN" /p 1234 ) || e2e_fail "/p 1234 did not end at once with 0"

# A run in a stand-in host window, started through the hosts' link as the hosts' entry says,
# with no object file chosen: as root too, nothing lands beside the program.
ARG=$(sed -n 's/.*<command arg="\([^"]*\)".*/\1/p' "$ROOT/usr/share/xscreensaver/config/orvelbs.xml")
[ -n "$ARG" ] || e2e_fail "no command in orvelbs.xml"
ENTRY="$ROOT/usr/share/applications/screensavers/orvelbs.desktop"
grep -qx "Exec=OrvelBS $ARG" "$ENTRY" || e2e_fail "the desktops' entry does not start \"OrvelBS $ARG\""
grep -qx 'TryExec=OrvelBS' "$ENTRY" || e2e_fail "the desktops' entry has no TryExec"
# Clean before the validator (its hint that a saver has no main menu category is left out:
# a saver belongs in no menu).
for entry in "$ENTRY" "$ROOT/usr/share/applications/orvelbs-einstellungen.desktop"; do
    desktop-file-validate --no-hints "$entry" >"$E2E_DIR/validate.log" 2>&1 &&
        [ ! -s "$E2E_DIR/validate.log" ] || e2e_fail "desktop-file-validate: $(cat "$E2E_DIR/validate.log")"
done
(cd "$ROOT" && find . -printf '%p %s %m\n' | sort) >"$E2E_DIR/before"
e2e_start_xvfb 640x480x24
e2e_write_settings Anzahl=40
HOST=$(e2e_host_window 0 0 320 240) || e2e_fail "the helper made no window"
# shellcheck disable=SC2086 # the entry's argument text is split like a host's command line
XSCREENSAVER_WINDOW=$HOST e2e_start "$HACK" $ARG
SAVER=$E2E_PID
e2e_wait_drawn hack 0 0 320 240 || e2e_fail "the installed program did not run in the host window"
[ "$(e2e_pixels white "$E2E_DIR/hack.png" 0 0 320 240)" -gt 0 ] ||
    e2e_fail "nothing white drawn in the host window"
kill -TERM "$SAVER"
e2e_wait_exit "$SAVER" 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
DATA="$XDG_DATA_HOME/OrvelBS/OrvelBS/OrvelBS.dat"
[ "$(stat -c %s "$DATA" 2>/dev/null)" = $((40 * 48)) ] || e2e_fail "the cloud was not saved to $DATA"
(cd "$ROOT" && find . -printf '%p %s %m\n' | sort) >"$E2E_DIR/after"
diff "$E2E_DIR/before" "$E2E_DIR/after" >&2 || e2e_fail "the run changed the installed tree"
# MATE's screen-saver daemon, for real: it finds the entry through its menu of savers (the
# unpacked tree in XDG_DATA_DIRS) and, once activated, starts the entry's command.
if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
    e2e_skip_case mate-screensaver "its saver folder can be replaced only by root in a mount namespace"
else
    for tool in mate-screensaver mate-screensaver-command dbus-run-session gsettings; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/bootstrap.sh installs it)"
    done
    timeout 120 unshare --mount --propagation private bash "$(dirname "$0")/helpers/mate_saver.sh" \
        "$BIN" "$ROOT/usr/share" "$E2E_DIR" >"$E2E_DIR/mate.out" 2>&1
    grep -a -q "Setting command for job: 'OrvelBS -root'" "$E2E_DIR/mate.log" ||
        e2e_fail "mate-screensaver does not take the entry: $(grep -a -i 'theme\|command' "$E2E_DIR/mate.log" | head -n 5)"
    [ -s "$E2E_DIR/started" ] || e2e_fail "mate-screensaver did not start OrvelBS -root: $(tail -n 5 "$E2E_DIR/mate.out")"
fi
e2e_done "e2e_package: ok"
