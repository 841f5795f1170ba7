#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts OrvelBS with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh
./scripts/build.sh build >/dev/null
exec ./build/src/OrvelBS "$@"
