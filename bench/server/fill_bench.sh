#!/usr/bin/env bash
# The service filling up, through its API: real replayed games from new devices for SECONDS on a
# fresh database, the lists alone and under submissions, and the server's memory; then held
# connections (idle and trickling) while /healthz and gettop100 are timed.
#   [PLAYERS_TODAY=N] [IDLE=N SLOW=N] bench/server/fill_bench.sh sqlite|postgres [SECONDS] [BUILD_DIR]
# PostgreSQL runs with fsync on, in a throwaway folder. Not part of `make test`.
# The long runs: `fill_bench.sh sqlite 600` (ten minutes from empty) and
# `PLAYERS_TODAY=1000000 fill_bench.sh sqlite 120` (a million players already on today's list).
set -euo pipefail
engine=${1:-sqlite}
seconds=${2:-120}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${3:-$root/build}
work=$(mktemp -d /tmp/spectra-fill.XXXXXX)
server_pid=""
pg_dir=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  if [ -n "$pg_dir" ]; then
    runuser -u postgres -- /usr/lib/postgresql/15/bin/pg_ctl -D "$pg_dir/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$pg_dir"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

case "$engine" in
  sqlite) url="sqlite:$work/fill.db" ;;
  postgres)
    pg_dir=$(mktemp -d /tmp/spectra-fill-pg.XXXXXX)
    mkdir -p "$pg_dir/data" "$pg_dir/sock"
    chown -R postgres "$pg_dir"
    runuser -u postgres -- /usr/lib/postgresql/15/bin/initdb -D "$pg_dir/data" -A trust -U postgres >/dev/null
    runuser -u postgres -- /usr/lib/postgresql/15/bin/pg_ctl -D "$pg_dir/data" -l "$pg_dir/log" -w \
      -o "-c listen_addresses='' -k $pg_dir/sock -c fsync=on -c synchronous_commit=on -c max_connections=100" \
      start >/dev/null
    url="postgresql:///postgres?host=$pg_dir/sock&user=postgres"
    ;;
  *) echo "usage: $0 sqlite|postgres [SECONDS] [BUILD_DIR]" >&2; exit 2 ;;
esac

"$build/server/spectra-server" --listen 127.0.0.1:0 --database "$url" --no-web --device-rate 0 --address-rate 0 --device-id-rate 0 --deal-rate 0 \
  >"$work/out" 2>"$work/err" &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.1; done
site=$(sed 's/^listening on //' "$work/out")
# With PLAYERS_TODAY=N, N devices are put on today's lists by SQL before the loader starts: the
# day's list, the Daily list of the period and the day's count, as a day a million players joined.
if [ -n "${PLAYERS_TODAY:-}" ]; then
  day=$(date -u +%F)
  midnight=$(date -u -d "$day" +%s)
  seed_sql() {
    local numbers=$1
    cat <<SQL
INSERT INTO daily_deal (day, device_id, score, play_time, name, game_id) SELECT '$day', 'seeded-' || i, i % 4000, 60000, 'Seeded', 1000000000 + i FROM $numbers;
INSERT INTO device_best (period, device_id, period_start, score, play_time, name, game_id, verified) SELECT 'Daily', 'seeded-' || i, $midnight, i % 4000, 60000, 'Seeded', 1000000000 + i, 1 FROM $numbers;
INSERT INTO day_players (day, players) VALUES ('$day', $PLAYERS_TODAY) ON CONFLICT (day) DO UPDATE SET players = day_players.players + $PLAYERS_TODAY;
SQL
  }
  started=$(date +%s)
  if [ "$engine" = sqlite ]; then
    { echo "BEGIN;"; echo "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $PLAYERS_TODAY)"
      seed_sql n | head -1; echo "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $PLAYERS_TODAY)"
      seed_sql n | sed -n 2,3p; echo "COMMIT;"; } | sqlite3 -cmd ".timeout 60000" "$work/fill.db"
  else
    seed_sql "generate_series(1, $PLAYERS_TODAY) AS i" | psql -q -v ON_ERROR_STOP=1 "$url"
  fi
  echo "today's lists: $PLAYERS_TODAY devices seeded in $(( $(date +%s) - started )) s"
fi
echo "== $engine, $seconds s of submissions ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg) at the start)"
"$build/bench/server/loader" fill "$site" "$seconds" --pid "$server_pid"
if [ "$engine" = sqlite ]; then
  echo "database file: $(du -m "$work/fill.db" | cut -f1) MB, log $(du -m "$work/fill.db-wal" 2>/dev/null | cut -f1) MB"
fi
echo "== held connections"
"$build/bench/server/loader" hold "$site" --idle "${IDLE:-10000}" --slow "${SLOW:-500}"
# Resident pages shared by several mappings (the database file's map in each connection) count once in
# the proportional figure, which is the one to judge by.
echo "server memory after: $(awk '/^Pss:/ {print int($2/1024)}' /proc/$server_pid/smaps_rollup) MB proportional (PSS), $(awk '/VmRSS/ {print int($2/1024)}' /proc/$server_pid/status) MB resident (RSS)"
