#!/usr/bin/env bash
# The password scenario on a desktop with a window manager: the saver covers the screen and
# takes the keys, and the unlock question comes up above it with the focus.
export ORVEL_E2E_WM=openbox
exec bash "$(dirname "$0")/e2e_password.sh" "$@"
