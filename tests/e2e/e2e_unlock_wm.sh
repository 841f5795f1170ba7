#!/usr/bin/env bash
# The unlock question on a desktop with a window manager and its shortcuts.
export ORVEL_E2E_WM=openbox
exec bash "$(dirname "$0")/e2e_unlock.sh" "$@"
