#!/usr/bin/env bash
# The service under load on loopback, in one run: the HTTP front's hello-world (the ceiling), the
# top-100 lists with a million games stored, verified submissions per second on SQLite, and the
# verification of one game (a real one, and the longest the letter set allows). Not part of
# `make test`: it takes a few minutes and its figures depend on the machine. Builds what it needs in
# a Release tree (BUILD_DIR, default build-release).
#
#   bench/server/load_test.sh    # DURATION=10s THREADS=4 CONNECTIONS=64 GAMES=1000000 POSTGRES=1
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/bench/server"
build=${BUILD_DIR:-$root/build-release}
duration=${DURATION:-10s}
threads=${THREADS:-4}
connections=${CONNECTIONS:-64}
games=${GAMES:-1000000}

command -v wrk >/dev/null || { echo "load_test: wrk is missing (scripts/setup.sh installs it)" >&2; exit 2; }
work=$(mktemp -d)
log="$build/load_test.log"  # every wrk report in full
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" -j4 --target spectra-server http_hello bench_server; } >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  exit 1
fi
: >"$log"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a program in the background and sets $site once it says where it listens.
start() {
  local out="$work/listen.$RANDOM"
  "$@" >"$out" 2>>"$work/stderr" &
  pids+=($!)
  for _ in $(seq 600); do
    site=$(sed -n 's/^listening on //p' "$out")
    [ -n "$site" ] && return 0
    sleep 0.1
  done
  echo "load_test: $1 did not start" >&2
  cat "$work/stderr" >&2
  exit 1
}
stop_last() {
  local pid=${pids[-1]}
  kill "$pid" && wait "$pid" || true
  unset 'pids[-1]'
}

# "requests/s p99" of one wrk run, after a short one that warms the caches and is not counted.
measure() {
  local report
  wrk -t"$threads" -c"$connections" -d2s "$@" >/dev/null
  report=$(wrk -t"$threads" -c"$connections" -d"$duration" --latency "$@")
  echo "$report" >>"$log"
  local rate p99
  rate=$(echo "$report" | awk '/^Requests\/sec:/ {print $2}')
  p99=$(echo "$report" | awk '$1 == "99%" {print $2}')
  echo "$rate $p99"
}

server=("$build/server/spectra-server" --listen 127.0.0.1:0 --resources "$root/assets" --device-rate 0 --address-rate 0)

echo "load test: wrk -t$threads -c$connections -d$duration on $(nproc) cores, $(date -u '+%F %H:%M UTC')"

start "$build/bench/server/http_hello"
read -r hello hello_p99 < <(measure "$site/")
read -r hello5k hello5k_p99 < <(measure "$site/5k")
stop_last
printf '  %-44s %10s req/s  p99 %s\n' "hello-world (the same HTTP front, no work)" "$hello" "$hello_p99"
printf '  %-44s %10s req/s  p99 %s\n' "the same with a 5,000-byte body" "$hello5k" "$hello5k_p99"

db="$work/million.db"
start "${server[@]}" --database "sqlite:$db"  # creates the schema
stop_last
/usr/bin/python3 - "$db" "$games" <<'PY'
import sqlite3, sys, time
db, count = sys.argv[1], int(sys.argv[2])
now = int(time.time())
day = now // 86400 * 86400
week = day - ((now // 86400 + 3) % 7) * 86400  # the epoch began on a Thursday
c = sqlite3.connect(db)
c.execute("PRAGMA synchronous=OFF")
with c:
    c.execute("""WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
                 INSERT INTO devices (device_id, market, created_at) SELECT 'seed-' || i, 1, ? FROM n""", (count, now))
    c.execute("""INSERT INTO games (id, device_id, game_key, name, market, score, play_time, submitted_at,
                                    accepted, reason, reply_status, reply_body, data)
                 SELECT rowid, device_id, 'k' || rowid, 'P' || rowid, 1, abs(random() % 60000),
                        60000 + rowid % 3600000, ?, 1, '', 200, '{"Accepted":true,"Rank":1}', '{}' FROM devices""",
              (now,))
    for period, start in (("Daily", day), ("Weekly", week), ("AllTime", 0)):
        c.execute("""INSERT INTO device_best (period, device_id, period_start, score, play_time, name, game_id)
                     SELECT ?, device_id, ?, score, play_time, name, id FROM games""", (period, start))
print(f"  seeded {c.execute('SELECT COUNT(*) FROM games').fetchone()[0]:,} games", flush=True)
PY
/usr/bin/python3 - "$root/fuzz/corpus/submission/real_game.json" "$work/body.json" <<'PY'
import json, sys
body = json.load(open(sys.argv[1]))
body["deviceId"] = "@DEVICE@"
open(sys.argv[2], "w").write(json.dumps(body, separators=(",", ":")))
PY

# Submissions of a real game, each from a new device, into the seeded database of the running server.
submissions() {
  local report
  report=$(wrk -t"$threads" -c"$connections" -d"$duration" --latency -s "$here/submissions.lua" "$site" -- "$work/body.json")
  echo "$report" >>"$log"
  printf '  %-44s %10s req/s  p99 %s  (%s not accepted)\n' "$1" "$(echo "$report" | awk '/^Requests\/sec:/ {print $2}')" \
    "$(echo "$report" | awk '$1 == "99%" {print $2}')" "$(echo "$report" | awk '/^not accepted:/ {print $3}')"
}

start "${server[@]}" --database "sqlite:$db"
read -r top top_p99 < <(measure -s "$here/top_lists.lua" "$site")
ratio=$(awk -v a="$top" -v b="$hello" 'BEGIN { printf "%.2f", a / b }')
ratio5k=$(awk -v a="$top" -v b="$hello5k" 'BEGIN { printf "%.2f", a / b }')
printf '  %-44s %10s req/s  p99 %s  (%s x hello-world, %s x 5,000 bytes)\n' "gettop100 on SQLite, $games games" \
  "$top" "$top_p99" "$ratio" "$ratio5k"
submissions "submitData, verified, on SQLite (synced)"
stop_last

# The same two on PostgreSQL 15, when it is installed (POSTGRES=0 leaves it out): a throwaway server
# of scripts/pg_throwaway.sh, which runs without fsync, so its submission figure is an upper bound.
if [ "${POSTGRES:-1}" != 0 ] && [ -x /usr/lib/postgresql/15/bin/initdb ]; then
  url=$("$root/scripts/pg_throwaway.sh" start "$work/pg")
  pg_stop() { "$root/scripts/pg_throwaway.sh" stop "$work/pg"; }
  trap 'pg_stop; cleanup' EXIT
  start "${server[@]}" --database "$url"  # creates the schema
  stop_last
  now=$(date +%s)
  day=$((now / 86400 * 86400))
  week=$((day - ((now / 86400 + 3) % 7) * 86400))
  psql -q "$url" -v ON_ERROR_STOP=1 >/dev/null <<SQL
INSERT INTO devices (device_id, market, created_at) SELECT 'seed-' || i, 1, $now FROM generate_series(1, $games) i;
INSERT INTO games (device_id, game_key, name, market, score, play_time, submitted_at, accepted, reason,
                   reply_status, reply_body, data)
  SELECT 'seed-' || i, 'k' || i, 'P' || i, 1, (random() * 60000)::bigint, 60000 + i % 3600000, $now, 1, '', 200,
         '{"Accepted":true,"Rank":1}', '{}' FROM generate_series(1, $games) i;
INSERT INTO device_best (period, device_id, period_start, score, play_time, name, game_id)
  SELECT p.period, g.device_id, p.start, g.score, g.play_time, g.name, g.id
  FROM games g CROSS JOIN (VALUES ('Daily', $day::bigint), ('Weekly', $week::bigint), ('AllTime', 0::bigint)) p(period, start);
ANALYZE;
SQL
  start "${server[@]}" --database "$url"
  read -r pgtop pgtop_p99 < <(measure -s "$here/top_lists.lua" "$site")
  printf '  %-44s %10s req/s  p99 %s\n' "gettop100 on PostgreSQL, $games games" "$pgtop" "$pgtop_p99"
  submissions "submitData, verified, on PostgreSQL (no fsync)"
  stop_last
fi

"$build/bench/server/bench_server" --benchmark_filter='BM_Verify' 2>/dev/null | awk '/^BM_Verify/ {
  printf "  %-44s %10s %s  (%s)\n", ($1 == "BM_VerifyRealGame" ? "verifying a real game" : "verifying the longest game"), $2, $3, $NF }'
echo "  (every wrk report: $log)"
