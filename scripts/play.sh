#!/usr/bin/env bash
# Starts the game from the build tree; until the window exists, the rules tool's demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -x "$root/build/src/app/spectra-tiles" ]; then
  exec "$root/build/src/app/spectra-tiles" --resources "$root/assets" "$@"
fi
exec "$root/build/src/tools/spectra-rules" autoplay --games 1 --resources "$root/assets" "$@"
