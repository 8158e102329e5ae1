#!/usr/bin/env bash
# A throwaway PostgreSQL 15 in a temporary folder, reachable only on a unix socket.
#   pg_throwaway.sh start STATEFILE   starts one, writes its folder and URL into STATEFILE, prints the URL
#   pg_throwaway.sh stop STATEFILE    stops it and removes the folder
#   pg_throwaway.sh down STATEFILE    stops it (fast: sessions are ended) and keeps the folder
#   pg_throwaway.sh up STATEFILE      starts it again after down
# initdb refuses to run as root, so as root the server runs as the postgres user.
set -euo pipefail
command=${1:-}
state=${2:-}
[ -n "$command" ] && [ -n "$state" ] || { echo "usage: $0 start|stop|down|up STATEFILE" >&2; exit 2; }
bin=$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || true)
[ -x "$bin/initdb" ] || { echo "pg_throwaway: PostgreSQL 15 is not installed (postgresql-15)" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

launch() {
  as_owner "$bin/pg_ctl" -D "$1/data" -l "$1/server.log" -w \
    -o "-c listen_addresses='' -k $1/sock -c fsync=off -c max_connections=300" start >/dev/null ||
    { cat "$1/server.log" >&2; exit 1; }
}

case "$command" in
  start)
    # A server this state file already names and that still runs is reused: a second start (a
    # repeated or overlapping run) must not leave the first one running with nobody to stop it.
    if [ -f "$state" ]; then
      dir=$(sed -n 1p "$state")
      if [ -d "$dir/data" ] && as_owner "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
        sed -n 2p "$state"
        exit 0
      fi
    fi
    dir=$(mktemp -d /tmp/spectra-pg.XXXXXX)
    mkdir -p "$dir/data" "$dir/sock"
    [ "$(id -u)" -eq 0 ] && chown -R postgres "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -A trust --no-sync -U postgres >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    launch "$dir"
    url="postgresql:///postgres?host=$dir/sock&user=postgres"
    printf '%s\n%s\n' "$dir" "$url" >"$state"
    echo "$url"
    ;;
  stop)
    [ -f "$state" ] || exit 0
    dir=$(sed -n 1p "$state")
    if [ -d "$dir/data" ]; then
      as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
      rm -rf "$dir"
    fi
    rm -f "$state"
    ;;
  down)
    as_owner "$bin/pg_ctl" -D "$(sed -n 1p "$state")/data" -m fast -w stop >/dev/null
    ;;
  up)
    launch "$(sed -n 1p "$state")"
    ;;
  *) echo "usage: $0 start|stop|down|up STATEFILE" >&2; exit 2 ;;
esac
