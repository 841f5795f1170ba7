#!/usr/bin/env bash
# Installs what the program needs and is missing (not the tests' packages), builds the program
# alone in a Release build and starts OrvelBS with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh
echo "Building the program (the first build takes a minute or two) ..."
ORVEL_PROGRAM_ONLY=1 TARGETS=OrvelBS ./scripts/build.sh build
# On the first start, where the program keeps what it writes.
settings="${XDG_CONFIG_HOME:-$HOME/.config}/OrvelBS/OrvelBS.conf"
if [ ! -e "$settings" ]; then
  echo "Settings: $settings (written by OK in the settings dialog)"
  echo "Object file: $PWD/build/src/OrvelBS.dat until another is chosen (written when a run ends)"
fi
exec ./build/src/OrvelBS "$@"
