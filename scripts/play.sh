#!/usr/bin/env bash
# Starts the game from the build tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game="$root/build/src/app/spectra-tiles"
if [ ! -x "$game" ]; then
  echo "play.sh: $game is missing; build it first (make build, or scripts/build.sh build)" >&2
  exit 1
fi
exec "$game" --resources "$root/assets" "$@"
