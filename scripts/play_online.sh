#!/usr/bin/env bash
# The game against its own service: starts spectra-server on a free loopback port in the
# background, runs the game pointed at it, and stops the server when the game exits.
# The server keeps its games in build/play-online.db, so the lists grow from one run to the next.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
server="$root/build/server/spectra-server"
game="$root/build/src/app/spectra-tiles"
[ -x "$server" ] && [ -x "$game" ] || { echo "play-online: build first (make build)" >&2; exit 1; }

out=$(mktemp)
"$server" --listen 127.0.0.1:0 --database "sqlite:$root/build/play-online.db" --resources "$root/assets" \
  ${SPECTRA_SERVER_ARGS:-} >"$out" &
server_pid=$!
stop_server() {
  kill -TERM "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  rm -f "$out"
}
trap stop_server EXIT

site=""
for _ in $(seq 1 300); do
  site=$(sed -n 's/^listening on \(http[s]*:\/\/[^ ]*\)$/\1/p' "$out")
  [ -n "$site" ] && break
  kill -0 "$server_pid" 2>/dev/null || { echo "play-online: the server did not start" >&2; exit 1; }
  sleep 0.1
done
[ -n "$site" ] || { echo "play-online: the server did not say where it listens" >&2; exit 1; }
echo "play-online: service at $site (its page: $site/)"
"$game" --resources "$root/assets" --service-url "$site" "$@"
