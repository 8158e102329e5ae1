#!/usr/bin/env bash
# Launch time to the first frame in a real window: the game beside a bare SDL2 window, alternated in the
# same run, ROUNDS times each; prints the medians and their ratio.
# Usage: bench/scripts/launch.sh [BUILD_DIR] [ROUNDS]   (inside xvfb-run -a -s "-screen 0 1280x1024x24")
set -euo pipefail
build=${1:-build}
rounds=${2:-9}
game="$build/src/app/spectra-tiles"
bare="$build/bench/launch/bench_bare_window"
here=$(cd "$(dirname "$0")/../.." && pwd)
for p in "$game" "$bare"; do [ -x "$p" ] || { echo "no $p (build it first)" >&2; exit 1; }; done

now_ms() { date +%s%3N; }

# Milliseconds from the start of the process to the wall-clock time it prints at its first frame.
time_game() {
    local data start line
    data=$(mktemp -d)
    start=$(now_ms)
    line=$(SPECTRA_BENCH_FIRST_FRAME=1 "$game" --data-dir "$data" --resources "$here/assets" --service-url "" \
        2>/dev/null | grep -m1 "first frame" || true)
    rm -rf "$data"
    awk -v s="$start" -v l="$line" 'BEGIN { split(l, f, " "); printf "%.0f\n", f[3] - s }'
}
time_bare() {
    local start line
    start=$(now_ms)
    line=$("$bare" | grep -m1 "first frame")
    awk -v s="$start" -v l="$line" 'BEGIN { split(l, f, " "); printf "%.0f\n", f[3] - s }'
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

games=() bares=()
for _ in $(seq "$rounds"); do
    bares+=("$(time_bare)")
    games+=("$(time_game)")
done
g=$(printf '%s\n' "${games[@]}" | median)
b=$(printf '%s\n' "${bares[@]}" | median)
echo "first frame, median of $rounds: game $g ms, bare SDL2 window $b ms, ratio $(awk -v g="$g" -v b="$b" 'BEGIN { printf "%.2f", g / b }')"
