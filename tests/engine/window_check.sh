#!/usr/bin/env bash
# Opens the engine in a real window of an odd size under Xvfb, clicks in the content area and in a
# letterbox bar with xdotool, and prints where the touches landed in content units.
# Usage: tests/engine/window_check.sh BUILD_DIR [OUT.png]
set -euo pipefail
build=${1:?build folder}
out=${2:-/tmp/spectra-window-check.png}
xvfb-run -a -s "-screen 0 800x600x24" bash -c "
  '$build/tests/engine/engine_window_check' 517 591 '$out' 3 &
  app=\$!
  sleep 1.5
  win=\$(timeout 5 xdotool search --sync --name 'Spectra engine check' | head -1)
  xdotool mousemove --window \$win 258 295 click 1
  sleep 0.2
  xdotool mousemove --window \$win 20 300 click 1
  sleep 0.2
  xdotool windowsize \$win 301 477
  sleep 0.5
  xdotool mousemove --window \$win 150 238 click 1
  wait \$app
"
