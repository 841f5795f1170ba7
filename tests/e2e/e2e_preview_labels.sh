# A host's small preview window (414 x 232 on a 1280 x 800 screen, as a settings tool shows
# it) gets labels in proportion to it, not the full-screen ones that would fill a third of it;
# a window as large as the screen gets them at full size. Every body sits at the origin, so
# white off the centre is the labels' text.
source "$ORVEL_E2E_LIB"
e2e_init
e2e_start_xvfb 1280x800x24
prog=$1
obj="$E2E_DIR/still.dat"
# Bodies at rest at the origin and far out along the line of sight: all drawn at the centre,
# and an extent with a three-digit exponent (the longest text the label can get).
printf '0 0 0 0 0 0\n1e308 0 0 0 0 0\n' | e2e_write_objects "$obj"
e2e_write_settings "Datei=$obj" rotieren=False Linien=False Theta=0 Phi=0

# look W H: the labels' white in a host window of that size at the top-left corner; prints
# "ROWS COLUMNS LEFT": the last row and column (plus one) that hold label text (light grey to
# white), and its first column.
look() {
    local w=$1 h=$2 host pid
    host=$(e2e_host_window 0 0 "$w" "$h") || e2e_fail "no host window"
    e2e_start "$prog" -window-id "$host"
    pid=$E2E_PID
    e2e_wait_until 30 shot_with_labels "$w" || e2e_fail "no labels drawn into the $w x $h window"
    kill -TERM "$pid"
    e2e_wait_exit "$pid" 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "the $w x $h run ended with $E2E_STATUS"
    python3 - "$E2E_DIR/labels.png" "$w" "$h" <<'PY'
import subprocess, sys
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rgb = subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "rgb:-"],
                     check=True, capture_output=True).stdout
W = 1280
rows = cols = 0
left = w
for y in range(h):
    for x in range(w):
        if abs(x - w // 2) <= 2 and abs(y - h // 2) <= 2:
            continue  # the bodies
        i = (y * W + x) * 3
        if min(rgb[i:i + 3]) > 128:  # white, or the grey of its smoothed edges
            rows, cols, left = max(rows, y + 1), max(cols, x + 1), min(left, x)
print(rows, cols, left)
PY
}
shot_with_labels() {
    e2e_screenshot "$E2E_DIR/labels.png" &&
        [ "$(e2e_pixels white "$E2E_DIR/labels.png" 0 0 "$1" 20)" -gt 0 ]
}

read -r rows cols _ <<<"$(look 414 232)"
# Full size they reach about 80 rows down and 190 columns across (a third of the window).
[ "$rows" -gt 0 ] && [ "$rows" -le 40 ] && [ "$cols" -le 120 ] ||
    e2e_fail "labels in the 414 x 232 preview reach $rows rows and $cols columns"
read -r full_rows full_cols full_left <<<"$(look 1280 800)"
[ "$full_rows" -ge 70 ] && [ "$full_cols" -ge 150 ] ||
    e2e_fail "labels on the whole screen reach only $full_rows rows and $full_cols columns"
# "1.000E+308" is wider than lblRadius's 2655 twips (177 pixels at 96 dpi): its last digit
# shows only where the box grew to its text; and the text keeps off the window's left edge.
[ "$full_cols" -gt 185 ] || e2e_fail "the extent's text ends at column $full_cols: cut off"
[ "$full_left" -ge 4 ] || e2e_fail "the labels' text starts at column $full_left, at the edge"
e2e_done "e2e_preview_labels: preview $rows x $cols, whole screen $full_rows x $full_cols"
