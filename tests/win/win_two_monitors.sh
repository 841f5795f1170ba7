# OrvelBS.scr /s under Wine on two monitors, the second right of the first and then left of
# it (at negative coordinates): a window on each, the same cloud and the labels on both, and
# a key ends the run and saves; a monitor turned off during a run loses its window, and turned
# on again gets one. Xorg with the dummy driver gives the two RandR outputs that
# Wine reports as monitors; it needs root (without, the test is skipped, status 77).
# Usage: bash win_two_monitors.sh PATH_TO_OrvelBS.scr PATH_TO_win_helper.exe
source "${ORVEL_WIN_LIB:-$(dirname "$0")/winlib.sh}"
win_init "$1" "$2"
[ "$(id -u)" = 0 ] || { echo "SKIP: Xorg with the dummy driver needs root"; exit 77; }
[ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] || { echo "SKIP: no dummy driver"; exit 77; }

cat >"$E2E_DIR/xorg.conf" <<'CONF'
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2048 768
    Modes "1024x768"
  EndSubSection
EndSection
CONF

# start_xorg SIDE: a fresh server with DUMMY1 on that side of DUMMY0.
start_xorg() {
    local fdfile="$E2E_DIR/xorg.fd" n=""
    if [ -n "$E2E_XVFB_PID" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    : >"$fdfile"
    Xorg -displayfd 3 -config "$E2E_DIR/xorg.conf" -noreset -nolisten tcp \
        -logfile "$E2E_DIR/xorg.log" 3>"$fdfile" >/dev/null 2>&1 &
    E2E_XVFB_PID=$!
    n=$(e2e_display_number "$fdfile" "$E2E_XVFB_PID")
    [ -n "$n" ] || { tail -20 "$E2E_DIR/xorg.log" >&2; e2e_fail "Xorg did not start"; }
    export DISPLAY=":$n"
    e2e_wait_until 20 xdpyinfo >/dev/null 2>&1 || e2e_fail "Xorg on $DISPLAY does not answer"
    xrandr --addmode DUMMY1 1024x768 &&
        xrandr --output DUMMY1 --mode 1024x768 "--$1" DUMMY0 || e2e_fail "xrandr: no second output"
    # A full query (which probes the outputs) makes the new layout the server's current one,
    # the one that Wine asks for.
    xrandr >/dev/null
}

obj="$WIN_DIR/OrvelBS.dat"
for side in right-of left-of; do
    start_xorg "$side"
    case $side in
    right-of) want=$'0 0 1024 768\n1024 0 2048 768' ;;
    left-of) want=$'-1024 0 0 768\n0 0 1024 768' ;;
    esac
    # Wine's desktop reads the layout when it starts, and a server just changed by xrandr can
    # still give the old one for a moment: until Wine sees both, it starts anew.
    monitors_are() {
        monitors=$(win_helper monitors | sort -n)
        [ "$monitors" = "$want" ] && return 0
        wineserver -k 2>/dev/null
        wineserver -w 2>/dev/null
        return 1
    }
    e2e_wait_until 30 monitors_are || e2e_fail "$side: Wine reports the monitors '$monitors'"
    rm -f "$obj"
    win_start /s
    saver=$E2E_PID
    two_savers() { [ "$(win_helper count OrvelBS.frmBildschirm)" = 2 ]; }
    e2e_wait_until 30 two_savers || e2e_fail "$side: not one saver window per monitor"
    # Both monitors: lit points below the labels, and the labels in each top-left corner
    # (the screen's left monitor is the one at negative coordinates in the second case).
    both_drawn() {
        xwd -root -silent | convert xwd:- "$E2E_DIR/two.png" || return 1
        local x
        for x in 0 1024; do
            [ "$(win_lit_pixels "$E2E_DIR/two.png" "$x" 120 1024 648)" -ge 20 ] || return 1
            [ "$(win_lit_pixels "$E2E_DIR/two.png" "$x" 0 180 82)" -ge 100 ] || return 1
        done
    }
    e2e_wait_until 30 both_drawn || e2e_fail "$side: not both monitors show the cloud and labels"
    cp "$E2E_DIR/two.png" "$E2E_DIR/two-$side.png"
    xdotool key a
    e2e_wait_exit "$saver" 30
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "$side: exit status $E2E_STATUS"
    win_check_records "$obj" 100 || e2e_fail "$side: the run was not saved"
done

# Monitors that change during a run: the second goes (its window goes with it) and comes back
# (it gets a window again, exactly on it), and the run goes on throughout.
start_xorg right-of
want=$'0 0 1024 768\n1024 0 2048 768'
e2e_wait_until 30 monitors_are || e2e_fail "change: Wine reports the monitors '$monitors'"
rm -f "$obj"
win_start /s
saver=$E2E_PID
e2e_wait_until 30 two_savers || e2e_fail "change: not one saver window per monitor"
saver_areas() { # the saver's windows as X sees them, "X Y W H" a line each, sorted
    local id
    for id in $(xdotool search --onlyvisible --name '^OrvelBS$' 2>/dev/null); do
        e2e_window_area "$id"
    done | sort -n
}
areas_are() { [ "$(saver_areas)" = "$1" ]; }
xrandr --output DUMMY1 --off || e2e_fail "xrandr could not turn DUMMY1 off"
e2e_wait_until 30 areas_are "0 0 1024 768" ||
    e2e_fail "DUMMY1 off: the saver's windows are '$(saver_areas)', Wine's monitors '$(win_helper monitors)'"
kill -0 "$saver" 2>/dev/null || e2e_fail "the run ended when a monitor went"
xrandr --output DUMMY1 --mode 1024x768 --right-of DUMMY0 || e2e_fail "xrandr: DUMMY1 not back"
e2e_wait_until 30 areas_are $'0 0 1024 768\n1024 0 1024 768' ||
    e2e_fail "DUMMY1 back: the saver's windows are '$(saver_areas)', Wine's monitors '$(win_helper monitors)'"
e2e_wait_until 30 both_drawn || e2e_fail "DUMMY1 back: not both monitors show the cloud and labels"
xdotool key a
e2e_wait_exit "$saver" 30
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "change: exit status $E2E_STATUS"
win_check_records "$obj" 100 || e2e_fail "change: the run was not saved"
echo "win_two_monitors: ok"
