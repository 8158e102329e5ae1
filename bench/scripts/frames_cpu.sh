#!/usr/bin/env bash
# What the game's moving screens cost in a real window, beside minimal SDL2 programs drawing the same
# moving items every frame in full (build/bench/frames/bench_frame_reference), in the same run:
# the menu's tile rain, and a tile dragged round the board. Prints each share of a core, the ratio
# and the aims (the menu under 25 % of a core and at most its reference; the drag at most its reference).
# Usage: bench/scripts/frames_cpu.sh [BUILD_DIR] [SECONDS]   (inside xvfb-run -a -s "-screen 0 1280x1024x24")
# RENDER=opengl (or software) sets SDL's renderer for the game; unset, the game chooses.
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
game="$build/src/app/spectra-tiles"
reference="$build/bench/frames/bench_frame_reference"
here=$(cd "$(dirname "$0")/../.." && pwd)
for p in "$game" "$reference"; do [ -x "$p" ] || { echo "no $p (build it first)" >&2; exit 1; }; done
command -v xdotool >/dev/null || { echo "xdotool is needed" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
share() {  # PID SECONDS [COMMAND...]: the process's share of a core while COMMAND runs (or a sleep)
    local pid=$1 s=$2
    shift 2
    local before after
    before=$(cpu_ticks "$pid")
    if [ $# -gt 0 ]; then "$@"; else sleep "$s"; fi
    after=$(cpu_ticks "$pid")
    awk -v t=$((after - before)) -v hz="$ticks" -v s="$s" 'BEGIN { printf "%.1f\n", 100 * t / hz / s }'
}

# A point of the 320x570 content area in the game's window.
point() {
    local win=$1 cx=$2 cy=$3
    eval "$(xdotool getwindowgeometry --shell "$win")"
    awk -v w="$WIDTH" -v h="$HEIGHT" -v cx="$cx" -v cy="$cy" 'BEGIN {
        s = w / 320; if (h / 570 < s) s = h / 570
        printf "%d %d\n", (w - 320 * s) / 2 + cx * s, (h - 570 * s) / 2 + cy * s }'
}
click() {
    local x y
    read -r x y < <(point "$1" "$2" "$3")
    xdotool mousemove --window "$1" "$x" "$y" click 1
}
# Round and round the middle of the board with the button held, 60 moves a second.
circle() {
    local win=$1 s=$2 i x y
    local steps=$((s * 60))
    for i in $(seq "$steps"); do
        read -r x y < <(point "$win" "$(awk -v i="$i" 'BEGIN { printf "%.1f", 188 + 60 * cos(i / 10) }')" \
            "$(awk -v i="$i" 'BEGIN { printf "%.1f", 315 + 60 * sin(i / 10) }')")
        xdotool mousemove --window "$win" "$x" "$y"
        sleep 0.016
    done
}

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
env ${RENDER:+SDL_RENDER_DRIVER=$RENDER} "$game" --data-dir "$data" --resources "$here/assets" --service-url "" \
    >/dev/null 2>&1 &
pid=$!
win=$(xdotool search --sync --pid "$pid" --name "Spectra Tiles" | head -1)
sleep 8  # the opening and the loading screen
eval "$(xdotool getwindowgeometry --shell "$win")"
gw=$WIDTH gh=$HEIGHT
click "$win" 29 507  # the instructions' back button: the menu
sleep 3
menu=$(share "$pid" "$seconds")
click "$win" 160 168  # New Game
sleep 4
read -r x y < <(point "$win" 188 315)
xdotool mousemove --window "$win" "$x" "$y" mousedown 1
drag=$(share "$pid" "$seconds" circle "$win" "$seconds")
[ -n "${SHOTS:-}" ] && xwd -root -silent >"$SHOTS/drag.xwd" && python3 "$here/bench/scripts/xwd_to_png.py" "$SHOTS/drag.xwd" "$SHOTS/drag.png" && rm -f "$SHOTS/drag.xwd"
xdotool mouseup 1
kill "$pid"
wait "$pid" 2>/dev/null || true

measure_reference() {
    "$reference" "$1" "$here/assets" "$gw" "$gh" >/dev/null 2>&1 &
    local rp=$!
    xdotool search --sync --pid "$rp" --name "frame reference" >/dev/null
    sleep 2
    share "$rp" "$seconds"
    kill "$rp"
    wait "$rp" 2>/dev/null || true
}
rain_ref=$(measure_reference rain)
drag_ref=$(measure_reference drag)

awk -v m="$menu" -v mr="$rain_ref" -v d="$drag" -v dr="$drag_ref" -v w="$gw" -v h="$gh" 'BEGIN {
    printf "window %d x %d\n", w, h
    printf "menu (rain)   game %5.1f %% of a core, reference %5.1f %%, ratio %.2f  (aims: under 25 %%, ratio at most 1.0)\n", m, mr, m / mr
    printf "drag          game %5.1f %% of a core, reference %5.1f %%, ratio %.2f  (aim: ratio at most 1.0)\n", d, dr, d / dr }'
