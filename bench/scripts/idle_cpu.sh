#!/usr/bin/env bash
# The game's CPU use in a real window under Xvfb: over SECONDS on a still screen (the instructions)
# and on the play screen (only its clock moves), as a share of one core.
# Usage: bench/scripts/idle_cpu.sh [BUILD_DIR] [SECONDS]   (run it inside xvfb-run -a -s "-screen 0 1280x1024x24")
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
game="$build/src/app/spectra-tiles"
here=$(cd "$(dirname "$0")/../.." && pwd)
[ -x "$game" ] || { echo "no game at $game (build it first)" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is needed" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Clicks a point of the 320x570 content area in the game's window.
click() {
    local win=$1 cx=$2 cy=$3
    eval "$(xdotool getwindowgeometry --shell "$win")"
    local x y
    read -r x y < <(awk -v w="$WIDTH" -v h="$HEIGHT" -v cx="$cx" -v cy="$cy" 'BEGIN {
        s = w / 320; if (h / 570 < s) s = h / 570
        printf "%d %d\n", (w - 320 * s) / 2 + cx * s, (h - 570 * s) / 2 + cy * s }')
    xdotool mousemove --window "$win" "$x" "$y" click 1
}

measure() {
    local pid=$1 label=$2
    local before after
    before=$(cpu_ticks "$pid")
    sleep "$seconds"
    after=$(cpu_ticks "$pid")
    awk -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" -v l="$label" \
        'BEGIN { printf "%-22s %5.1f %% of a core over %d s\n", l, 100 * t / hz / s, s }'
}

shot() {
    [ -n "${SHOTS:-}" ] || return 0
    xwd -root -silent >"$SHOTS/$1.xwd" && python3 "$here/bench/scripts/xwd_to_png.py" "$SHOTS/$1.xwd" "$SHOTS/$1.png"
    rm -f "$SHOTS/$1.xwd"
}

# A first launch opens on the instructions; their back button leads to the menu.
run_screen() {
    local label=$1
    shift
    local data
    data=$(mktemp -d)
    "$game" --data-dir "$data" --resources "$here/assets" --service-url "" >/dev/null 2>&1 &
    local pid=$!
    local win
    win=$(xdotool search --sync --pid "$pid" --name "Spectra Tiles" | head -1)
    sleep 8  # the opening and the loading screen
    while [ $# -ge 2 ]; do
        click "$win" "$1" "$2"
        shift 2
        sleep 3  # the screen change and anything it starts
    done
    shot "${label%% *}"
    measure "$pid" "$label"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$data"
}

run_screen "instructions (still)"
run_screen "play screen (clock)" 29 507 160 168
