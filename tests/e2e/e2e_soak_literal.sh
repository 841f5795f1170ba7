#!/usr/bin/env bash
# A short run of 2048 bodies whose saved state is replayed with the literal loop whatever the
# frame count: the shipped frame step of the real program gives the same bits.
export ORVEL_SOAK_SECONDS=1
export ORVEL_SOAK_BODIES=2048
export ORVEL_SOAK_LITERAL_PAIRS=1000000000000000000
exec bash "$(dirname "$0")/e2e_soak.sh" "$@"
