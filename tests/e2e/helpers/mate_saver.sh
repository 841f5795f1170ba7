#!/bin/bash
# mate_saver.sh PROGRAM SHARE LOGDIR: runs MATE's screen-saver daemon with the one saver
# "screensavers-orvelbs", activates it and waits until the saver's command runs; prints that
# process's command line to LOGDIR/started. Run it as root inside "unshare --mount": the
# daemon takes savers only from its fixed folder /usr/libexec/xscreensaver, which a tmpfs
# here replaces by one holding a link to PROGRAM. SHARE (the entries' tree) comes first in
# XDG_DATA_DIRS. DISPLAY, HOME and XDG_CONFIG_HOME are the caller's.
set -u
program=$1 share=$2 logs=$3
if [ -z "${ORVEL_IN_BUS:-}" ]; then
    # First pass: the saver folder, then the same script again on a session bus of its own.
    mount -t tmpfs orvel /usr/libexec/xscreensaver || exit 2
    ln -s "$program" /usr/libexec/xscreensaver/OrvelBS || exit 2
    ORVEL_IN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
export XDG_DATA_DIRS="$share:/usr/share" GSETTINGS_BACKEND=keyfile

gsettings set org.mate.screensaver themes "['screensavers-orvelbs']"
gsettings set org.mate.screensaver mode single
gsettings set org.mate.screensaver lock-enabled false
mate-screensaver --no-daemon --debug >"$logs/mate.log" 2>&1 &
daemon=$!
for ((i = 0; i < 200; i++)); do
    mate-screensaver-command --query >/dev/null 2>&1 && break
    sleep 0.05
done
mate-screensaver-command --activate
: >"$logs/started"
for ((i = 0; i < 200; i++)); do
    pgrep -a -f "^OrvelBS -root\$" >"$logs/started" && break
    sleep 0.05
done
mate-screensaver-command --deactivate
kill "$daemon"
wait "$daemon"
