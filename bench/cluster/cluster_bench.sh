#!/usr/bin/env bash
# Stored submissions and list requests per second on the replicated cluster of scripts/cluster.sh
# (synchronous replication, every commit synced) with 1, 2 and 3 servers, beside one server on
# SQLite (every commit synced), in one run, with the ratios. wrk runs on this machine against each
# server directly, one wrk per server at once, and the rates are added. Needs root (the cluster's
# namespaces); not part of `make test`. Builds a Release tree (BUILD_DIR, default build-release).
#
#   bench/cluster/cluster_bench.sh    # DURATION=10s THREADS=2 CONNECTIONS=32 (per server)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/bench/cluster"
build=${BUILD_DIR:-$root/build-release}
duration=${DURATION:-10s}
threads=${THREADS:-2}
connections=${CONNECTIONS:-32}
command -v wrk >/dev/null || { echo "cluster_bench: wrk is missing (scripts/setup.sh installs it)" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "cluster_bench: needs root for the cluster's namespaces" >&2; exit 2; }

work=$(mktemp -d)
chmod 755 "$work"
log="$build/cluster_bench.log"
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" -j4 --target spectra-server; } >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  exit 1
fi
: >"$log"
pids=()
cluster=""
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  [ -z "$cluster" ] || "$root/scripts/cluster.sh" down "$cluster"
  rm -rf "$work"
}
trap cleanup EXIT

/usr/bin/python3 - "$root/fuzz/corpus/submission/real_game.json" "$work/body.json" <<'PY'
import json, sys
body = json.load(open(sys.argv[1]))
body["deviceId"] = "@DEVICE@"
open(sys.argv[2], "w").write(json.dumps(body, separators=(",", ":")))
PY

# Requests per second of one wrk run per site given, all at once, added; and the answers not 200.
rate() {
  local kind=$1
  shift
  local i=0 site out=() runs=()
  for site in "$@"; do
    i=$((i + 1))
    out+=("$work/wrk.$kind.$i")
    if [ "$kind" = submit ]; then
      wrk -t"$threads" -c"$connections" -d"$duration" -s "$here/submissions.lua" "$site" -- "$work/body.json" \
        "b$RANDOM$i" >"$work/wrk.$kind.$i" &
    else
      wrk -t"$threads" -c"$connections" -d"$duration" -s "$root/bench/server/top_lists.lua" "$site" >"$work/wrk.$kind.$i" &
    fi
    runs+=($!)
  done
  wait "${runs[@]}"
  cat "${out[@]}" >>"$log"
  awk '/^Requests\/sec:/ {sum += $2} /^not accepted:/ {refused += $3}
       END {printf "%.0f %d\n", sum, refused}' "${out[@]}"
}

server=("$build/server/spectra-server" --resources "$root/assets" --no-web --device-rate 0 --address-rate 0)
echo "cluster bench: wrk -t$threads -c$connections -d$duration per server on $(nproc) cores, $(date -u '+%F %H:%M UTC')"

# One server on SQLite, every commit synced.
"${server[@]}" --listen 127.0.0.1:0 --database "sqlite:$work/one.db" >"$work/listen" 2>>"$work/stderr" &
pids+=($!)
for _ in $(seq 600); do site=$(sed -n 's/^listening on //p' "$work/listen"); [ -n "$site" ] && break; sleep 0.1; done
[ -n "$site" ] || { cat "$work/stderr" >&2; exit 1; }
read -r sqlite_sub sqlite_sub_refused < <(rate submit "$site")
read -r sqlite_top _ < <(rate list "$site")

# The cluster, every commit synced on the leader and its synchronous standby.
cluster=$(SPECTRA_SERVER="$build/server/spectra-server" CLUSTER_FSYNC=on CLUSTER_ADDRESS_RATE=0 \
  CLUSTER_SERVER_ARGS="--device-rate 0" "$root/scripts/cluster.sh" up | tail -n 1)
eval "$("$root/scripts/cluster.sh" env "$cluster" | grep '_site=')"
sites=("$s1_site" "$s2_site" "$s3_site")
declare -A sub top refused
for n in 1 2 3; do
  read -r sub[$n] refused[$n] < <(rate submit "${sites[@]:0:$n}")
  read -r top[$n] _ < <(rate list "${sites[@]:0:$n}")
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
printf '  %-40s %12s %10s %12s %10s\n' "" "stored/s" "x SQLite" "lists/s" "x 1 server"
printf '  %-40s %12s %10s %12s %10s\n' "one server, SQLite (synced)" "$sqlite_sub" "1.00" "$sqlite_top" "-"
for n in 1 2 3; do
  printf '  %-40s %12s %10s %12s %10s\n' "$n server(s), cluster (synchronous, synced)" "${sub[$n]}" \
    "$(ratio "${sub[$n]}" "$sqlite_sub")" "${top[$n]}" "$(ratio "${top[$n]}" "${top[1]}")"
done
echo "  not accepted: SQLite $sqlite_sub_refused, cluster ${refused[1]}/${refused[2]}/${refused[3]} (every wrk report: $log)"
