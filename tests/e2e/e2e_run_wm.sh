#!/usr/bin/env bash
# Run and stop under a window manager, as on a user's desktop.
export ORVEL_E2E_WM=openbox
exec bash "$(dirname "$0")/e2e_run.sh" "$@"
