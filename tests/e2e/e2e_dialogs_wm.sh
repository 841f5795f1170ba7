#!/usr/bin/env bash
# The dialogs on a desktop with a window manager.
export ORVEL_E2E_WM=openbox
exec bash "$(dirname "$0")/e2e_dialogs.sh" "$@"
