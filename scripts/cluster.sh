#!/usr/bin/env bash
# The service as it runs past one machine, on this one: 3 etcd members and 3 PostgreSQL 15 nodes
# under Patroni (one etcd member, one Patroni and its PostgreSQL per node), 3 spectra-servers each
# with its own HAProxy to the database leader, and one HAProxy for the players in front. Every node
# is a network namespace on a bridge of its own, so a partition is a firewall rule, not a killed
# process. Needs root (namespaces); every daemon but HAProxy's parent runs as an unprivileged user
# (PostgreSQL and etcd as postgres, the servers as nobody; HAProxy drops to haproxy).
#
#   cluster.sh up [DIR]          starts one (in DIR, default a new /tmp/spectra-cluster.XXXXXX);
#                                prints DIR last; a failed start leaves nothing behind
#   cluster.sh down DIR          stops every process of it, removes its namespaces, bridge and DIR
#   cluster.sh status DIR        one line per node and server
#   cluster.sh env DIR           its addresses, as shell assignments (site, servers, nodes'
#                                URLs and the superuser's password for PGPASSWORD)
# Faults and repairs, one node at a time (NODE n1..n3, SERVER s1..s3):
#   leader DIR                   the node that holds the leader lock now
#   kill-postgres DIR NODE       SIGKILL to that node's postmaster (Patroni stays)
#   partition DIR NODE|SERVER    drops every packet in or out of that namespace
#   heal DIR NODE|SERVER         takes the partition away
#   kill-server DIR SERVER       SIGKILL to a spectra-server;  start-server DIR SERVER
#   kill-etcd DIR NODE           SIGKILL to an etcd member;    start-etcd DIR NODE
#   restart-node DIR NODE        stops Patroni and its PostgreSQL cleanly, then starts them again
#   sync-standby DIR             the node whose PostgreSQL is the synchronous standby now
#   postmaster DIR NODE          the pid of that node's postmaster
#   healthy DIR                  exit 0 when all of it serves: a leader, both replicas streaming,
#                                one of them the synchronous standby, 3 etcd members, 3 servers
#                                and the balancer ready
#
# Settings (environment): SPECTRA_SERVER (binary, default build/server/spectra-server),
# CLUSTER_FSYNC (on), CLUSTER_ADDRESS_RATE (submissions and device ids per address per minute at
# the balancer, default 600; 0: none), CLUSTER_DEVICE_RATE (submissions per device per minute at the
# balancer, default 30; 0: none), CLUSTER_TTL/LOOP_WAIT/RETRY_TIMEOUT (Patroni, 6/1/2 s),
# CLUSTER_SERVER_ARGS (more spectra-server options).
set -Eeuo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
templates="$root/cluster"
pg_bin=/usr/lib/postgresql/15/bin
nodes=(n1 n2 n3)
servers=(s1 s2 s3)

die() { echo "cluster: $*" >&2; exit 1; }
usage() { sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }

# Waits for a condition (a command) up to a bound; the bound guards a rig that never comes up.
wait_for() {
  local what=$1 seconds=$2
  shift 2
  local until=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $until ] || { echo "cluster: $what not within ${seconds}s" >&2; return 1; }
    sleep 0.2
  done
}

load() {
  dir=${1:-}
  [ -n "$dir" ] && [ -f "$dir/env" ] || die "no cluster in '${dir}' (no env file)"
  # shellcheck disable=SC1091
  . "$dir/env"
}

ns_of() { echo "${ID}-$1"; }
address_of() {
  case $1 in
    n[1-3]) echo "$NET.1${1#n}" ;;
    s[1-3]) echo "$NET.2${1#s}" ;;
    lb) echo "$NET.30" ;;
    *) die "no node or server named '$1'" ;;
  esac
}

# Starts a program inside a namespace as a user, detached, its pid in DIR/run/NAME.pid.
start_in() {
  local name=$1 node=$2 user=$3
  shift 3
  local group
  group=$(id -gn "$user")
  ip netns exec "$(ns_of "$node")" setsid setpriv --reuid="$user" --regid="$group" --init-groups -- "$@" \
    </dev/null >>"$dir/log/$name.log" 2>&1 &
  echo $! >"$dir/run/$name.pid"
  disown $!
}

alive() { [ -f "$dir/run/$1.pid" ] && kill -0 "$(cat "$dir/run/$1.pid")" 2>/dev/null; }
kill_named() {
  local signal=$1 name=$2
  if alive "$name"; then kill "-$signal" "$(cat "$dir/run/$name.pid")" 2>/dev/null || true; fi
  rm -f "$dir/run/$name.pid"
}

fill() {  # template → file, with every @KEY@ of the assignments given
  local template=$1 out=$2
  shift 2
  local text
  text=$(cat "$template")
  local pair key value
  for pair in "$@"; do
    key=${pair%%=*}
    value=${pair#*=}
    text=${text//@$key@/$value}
  done
  printf '%s\n' "$text" >"$out"
}

etcd_start() {
  local node=$1 i=${1#n} a initial=""
  a=$(address_of "$node")
  for n in "${nodes[@]}"; do initial+="${initial:+,}e${n#n}=http://$(address_of "$n"):2380"; done
  local state=new
  # --pre-vote: a member back from a partition asks before it starts an election, so that it does
  # not depose the etcd leader (and with it, for a moment, every Patroni's lock renewal).
  [ -d "$dir/$node/etcd/member" ] && state=existing
  start_in "etcd-$node" "$node" postgres /usr/bin/etcd --name "e$i" --data-dir "$dir/$node/etcd" \
    --listen-peer-urls "http://$a:2380" --initial-advertise-peer-urls "http://$a:2380" \
    --listen-client-urls "http://$a:2379,http://127.0.0.1:2379" --advertise-client-urls "http://$a:2379" \
    --initial-cluster "$initial" --initial-cluster-token "$ID" --initial-cluster-state "$state" \
    --heartbeat-interval 100 --election-timeout 1000 --pre-vote --logger zap --log-level warn
}

patroni_start() { start_in "patroni-$1" "$1" postgres /usr/bin/patroni "$dir/$1/patroni.yml"; }

server_start() {
  local s=$1 a
  a=$(address_of "$s")
  # shellcheck disable=SC2086
  start_in "server-$s" "$s" nobody env PGPASSFILE="$dir/$s/pgpass" "$SERVER" --listen "$a:8080" \
    --database "postgresql://spectra@127.0.0.1:5000/spectra?connect_timeout=2" \
    --read-database "postgresql://spectra@127.0.0.1:5001/spectra?connect_timeout=2" --resources "$root/assets" \
    --no-web --address-rate 0 --device-id-rate 0 ${CLUSTER_SERVER_ARGS:-}
}

http_code() { curl -s -o /dev/null --max-time 1 -w '%{http_code}' "$1" 2>/dev/null || true; }
is_leader() { [ "$(http_code "http://$(address_of "$1"):8008/primary")" = 200 ]; }
is_replica() { [ "$(http_code "http://$(address_of "$1"):8008/replica")" = 200 ]; }
server_ready() { [ "$(http_code "http://$(address_of "$1"):8080/healthz")" = 200 ]; }
etcd_healthy() { ip netns exec "$(ns_of "$1")" etcdctl --endpoints "http://127.0.0.1:2379" --command-timeout 2s endpoint health >/dev/null 2>&1; }
leader() {
  local n
  for n in "${nodes[@]}"; do is_leader "$n" && { echo "$n"; return 0; }; done
  return 1
}
# Patroni calls a replica that cannot follow the leader's timeline a replica still: ask the leader
# which standbys stream to it.
leader_sql() {
  local l
  l=$(leader) || return 1
  ip netns exec "$(ns_of "$l")" setpriv --reuid=postgres --regid=postgres --init-groups -- \
    "$pg_bin/psql" -X -At -h "$dir/$l" -d postgres -c "$1"
}
all_replicas_streaming() {
  [ "$(leader_sql "SELECT count(*) FROM pg_stat_replication WHERE state = 'streaming'" 2>/dev/null)" = 2 ]
}
etcd_all_healthy() { local n; for n in "${nodes[@]}"; do etcd_healthy "$n" || return 1; done; }
servers_ready() { local s; for s in "${servers[@]}"; do server_ready "$s" || return 1; done; }
sync_standby() {
  local n
  for n in "${nodes[@]}"; do [ "$(http_code "http://$(address_of "$n"):8008/sync")" = 200 ] && { echo "$n"; return 0; }; done
  return 1
}
site_ready() { [ "$(http_code "http://$(address_of lb):8080/healthz")" = 200 ]; }

up() {
  [ "$(id -u)" -eq 0 ] || die "needs root for its network namespaces"
  for tool in etcd etcdctl patroni haproxy nft curl setpriv; do
    command -v "$tool" >/dev/null || die "$tool is missing (scripts/setup.sh installs it)"
  done
  [ -x "$pg_bin/postgres" ] || die "PostgreSQL 15 is missing (scripts/setup.sh installs it)"
  SERVER=${SPECTRA_SERVER:-$root/build/server/spectra-server}
  [ -x "$SERVER" ] || die "no spectra-server at $SERVER (build it, or set SPECTRA_SERVER)"

  dir=${1:-}
  if [ -z "$dir" ]; then dir=$(mktemp -d /tmp/spectra-cluster.XXXXXX); else mkdir -p "$dir"; fi
  dir=$(cd "$dir" && pwd)
  chmod 755 "$dir"
  mkdir -p "$dir/run" "$dir/log"
  # From here on a failure takes down whatever already started.
  trap 'up_failed' EXIT

  # A name and a /24 no other cluster on this machine holds: chosen under a lock.
  exec 9>/tmp/spectra-cluster.lock
  flock 9
  local tries=0
  while :; do
    ID=sc$(od -An -tx1 -N2 /dev/urandom | tr -d ' \n')
    NET="10.$((RANDOM % 100 + 150)).$((RANDOM % 250 + 1))"
    if ! ip link show "${ID}br" >/dev/null 2>&1 && ! ip -4 addr | grep -q " $NET\." &&
       ! ip -4 route | grep -q "^$NET\."; then break; fi
    tries=$((tries + 1))
    [ $tries -lt 50 ] || die "found no free name and subnet"
  done
  SCOPE="spectra-$ID"
  superuser_password=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
  replication_password=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
  spectra_password=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
  cat >"$dir/env" <<EOF
ID=$ID
NET=$NET
SCOPE=$SCOPE
SERVER=$SERVER
EOF
  # The passwords stay in files only root and their users read.
  umask 077
  printf '%s\n' "$superuser_password" >"$dir/superuser.password"
  umask 022

  ip link add "${ID}br" type bridge
  ip addr add "$NET.1/24" dev "${ID}br"
  ip link set "${ID}br" up
  flock -u 9
  local n
  for n in "${nodes[@]}" "${servers[@]}" lb; do
    ip netns add "$(ns_of "$n")"
    ip link add "$ID$n" type veth peer name "${ID}p$n"
    ip link set "${ID}p$n" netns "$(ns_of "$n")"
    ip link set "$ID$n" master "${ID}br" up
    ip -n "$(ns_of "$n")" link set "${ID}p$n" name eth0
    ip -n "$(ns_of "$n")" addr add "$(address_of "$n")/24" dev eth0
    ip -n "$(ns_of "$n")" link set eth0 up
    ip -n "$(ns_of "$n")" link set lo up
  done

  local etcd_hosts="" primary_servers="" replica_servers="" http_servers=""
  for n in "${nodes[@]}"; do
    etcd_hosts+="${etcd_hosts:+,}$(address_of "$n"):2379"
    primary_servers+="    server $n $(address_of "$n"):5432 check port 8008"$'\n'
    replica_servers+="    server $n $(address_of "$n"):5432 check port 8008"$'\n'
  done
  for s in "${servers[@]}"; do http_servers+="    server $s $(address_of "$s"):8080 check"$'\n'; done

  umask 077
  fill "$templates/post_bootstrap.sh.in" "$dir/post_bootstrap.sh" "SPECTRA_PASSWORD=$spectra_password"
  chmod 700 "$dir/post_bootstrap.sh"
  chown postgres "$dir/post_bootstrap.sh"
  for n in "${nodes[@]}"; do
    mkdir -p "$dir/$n"
    fill "$templates/patroni.yml.in" "$dir/$n/patroni.yml" "SCOPE=$SCOPE" "NODE=$n" "ADDRESS=$(address_of "$n")" \
      "ETCD_HOSTS=$etcd_hosts" "STATE=$dir" "PG_BIN=$pg_bin" "SUBNET=$NET.0/24" \
      "SUPERUSER_PASSWORD=$superuser_password" "REPLICATION_PASSWORD=$replication_password" \
      "TTL=${CLUSTER_TTL:-6}" "LOOP_WAIT=${CLUSTER_LOOP_WAIT:-1}" "RETRY_TIMEOUT=${CLUSTER_RETRY_TIMEOUT:-2}" \
      "FSYNC=${CLUSTER_FSYNC:-on}"
    chown -R postgres "$dir/$n"
  done
  local rate=${CLUSTER_ADDRESS_RATE:-600} rate_on=true device_rate=${CLUSTER_DEVICE_RATE:-30} device_rate_on=true
  [ "$rate" -gt 0 ] || rate_on=false
  [ "$device_rate" -gt 0 ] || device_rate_on=false
  for s in "${servers[@]}"; do
    mkdir -p "$dir/$s"
    printf '127.0.0.1:5000:spectra:spectra:%s\n127.0.0.1:5001:spectra:spectra:%s\n' \
      "$spectra_password" "$spectra_password" >"$dir/$s/pgpass"
    chown -R nobody "$dir/$s"
    fill "$templates/haproxy-db.cfg.in" "$dir/$s/haproxy.cfg" "RUN=$dir/$s" \
      "PRIMARY_SERVERS=$primary_servers" "REPLICA_SERVERS=$replica_servers"
  done
  mkdir -p "$dir/lb"
  fill "$templates/haproxy-http.cfg.in" "$dir/lb/haproxy.cfg" "RUN=$dir/lb" "LB_ADDRESS=$(address_of lb)" \
    "ADDRESS_RATE=$rate" "RATE_ON=$rate_on" "DEVICE_RATE=$device_rate" "DEVICE_RATE_ON=$device_rate_on" \
    "HTTP_SERVERS=$http_servers"
  umask 022

  for n in "${nodes[@]}"; do etcd_start "$n"; done
  for n in "${nodes[@]}"; do wait_for "etcd member on $n" 60 etcd_healthy "$n"; done
  # The first node initialises the cluster; the others copy it once it leads.
  patroni_start n1
  wait_for "a leader" 120 leader
  patroni_start n2
  patroni_start n3
  for s in "${servers[@]}"; do start_in "haproxy-$s" "$s" root /usr/sbin/haproxy -db -f "$dir/$s/haproxy.cfg"; done
  start_in haproxy-lb lb root /usr/sbin/haproxy -db -f "$dir/lb/haproxy.cfg"
  wait_for "both replicas streaming" 120 all_replicas_streaming
  # One server first, so that the schema's migrations run once; the others find them applied.
  server_start s1
  wait_for "spectra-server on s1" 60 server_ready s1
  server_start s2
  server_start s3
  for s in s2 s3; do wait_for "spectra-server on $s" 60 server_ready "$s"; done
  wait_for "the balancer" 30 site_ready
  trap - EXIT
  echo "$dir"
}

up_failed() {
  echo "cluster: start failed, taking it down; the last lines of its logs:" >&2
  tail -n 8 "$dir"/log/*.log >&2 || true
  down_loaded
  exit 1
}

# Every process in the cluster's namespaces is the cluster's: killing them all leaves nothing.
down_loaded() {
  [ -n "${ID:-}" ] || { [ -f "$dir/env" ] && . "$dir/env"; } || true
  if [ -n "${ID:-}" ]; then
    local n pid
    for n in "${nodes[@]}" "${servers[@]}" lb; do
      local ns="$ID-$n"
      ip netns list 2>/dev/null | grep -qw "$ns" || continue
      for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null || true; done
    done
    # A killed process may still be exiting; its namespace goes once it has.
    local until=$((SECONDS + 20))
    for n in "${nodes[@]}" "${servers[@]}" lb; do
      local ns="$ID-$n"
      while [ -n "$(ip netns pids "$ns" 2>/dev/null)" ] && [ $SECONDS -lt $until ]; do sleep 0.1; done
      ip netns del "$ns" 2>/dev/null || true
      ip link del "$ID$n" 2>/dev/null || true
    done
    ip link del "${ID}br" 2>/dev/null || true
  fi
  case $dir in /tmp/*|/var/tmp/*) rm -rf "$dir" ;; *) rm -rf "$dir/run" "$dir/log" "$dir"/n? "$dir"/s? "$dir/lb" "$dir/env" \
    "$dir/superuser.password" "$dir/post_bootstrap.sh"; rmdir "$dir" 2>/dev/null || true ;; esac
}

status() {
  local n s role
  for n in "${nodes[@]}"; do
    role=$(curl -s --max-time 1 "http://$(address_of "$n"):8008/patroni" | sed -n 's/.*"role": *"\([a-z_]*\)".*/\1/p')
    printf '%s %s postgres=%s etcd=%s\n' "$n" "$(address_of "$n")" "${role:-down}" \
      "$(etcd_healthy "$n" >/dev/null 2>&1 && echo healthy || echo down)"
  done
  for s in "${servers[@]}"; do
    printf '%s %s healthz=%s\n' "$s" "$(address_of "$s")" "$(http_code "http://$(address_of "$s"):8080/healthz")"
  done
  printf 'lb %s healthz=%s\n' "http://$(address_of lb):8080" "$(http_code "http://$(address_of lb):8080/healthz")"
}

partition() {
  local ns
  ns=$(ns_of "$1")
  address_of "$1" >/dev/null
  ip netns exec "$ns" nft -f - <<'EOF'
table inet partition {
  chain in { type filter hook input priority 0; policy drop; iif "lo" accept; }
  chain out { type filter hook output priority 0; policy drop; oif "lo" accept; }
}
EOF
}
heal() { ip netns exec "$(ns_of "$1")" nft delete table inet partition 2>/dev/null || true; }

command=${1:-}
[ -n "$command" ] || usage
shift
case $command in
  up) up "${1:-}" ;;
  down) dir=${1:-}; [ -n "$dir" ] || usage; [ -d "$dir" ] || exit 0; ID=""; down_loaded ;;
  status) load "${1:-}"; status ;;
  env) load "${1:-}"
       printf 'site=http://%s:8080\n' "$(address_of lb)"
       # The password apart from the addresses, for PGPASSWORD: never on a command line.
       printf 'superuser_password=%s\n' "$(cat "$dir/superuser.password")"
       for n in "${nodes[@]}"; do printf '%s_url=postgresql://postgres@%s:5432/spectra\n' "$n" "$(address_of "$n")"; done
       for s in "${servers[@]}"; do printf '%s_site=http://%s:8080\n' "$s" "$(address_of "$s")"; done ;;
  leader) load "${1:-}"; leader ;;
  kill-postgres) load "${1:-}"; node=${2:?NODE}
                 pid=$(head -n 1 "$dir/$node/data/postmaster.pid" 2>/dev/null) || die "no postmaster on $node"
                 kill -9 "$pid" ;;
  partition) load "${1:-}"; partition "${2:?NODE}" ;;
  heal) load "${1:-}"; heal "${2:?NODE}" ;;
  kill-server) load "${1:-}"; kill_named KILL "server-${2:?SERVER}" ;;
  start-server) load "${1:-}"; alive "server-${2:?SERVER}" || server_start "$2"
                wait_for "spectra-server on $2" 60 server_ready "$2" ;;
  kill-etcd) load "${1:-}"; kill_named KILL "etcd-${2:?NODE}" ;;
  start-etcd) load "${1:-}"; alive "etcd-${2:?NODE}" || etcd_start "$2"
              wait_for "etcd member on $2" 60 etcd_healthy "$2" ;;
  restart-node) load "${1:-}"; node=${2:?NODE}
                pid=$(cat "$dir/run/patroni-$node.pid")
                kill -TERM "$pid"
                wait_for "Patroni on $node to stop" 60 bash -c "! kill -0 $pid"
                patroni_start "$node" ;;
  sync-standby) load "${1:-}"; sync_standby ;;
  postmaster) load "${1:-}"; head -n 1 "$dir/${2:?NODE}/data/postmaster.pid" ;;
  # A synchronous standby known to etcd too: until Patroni has recorded one, no node may take over.
  healthy) load "${1:-}"; all_replicas_streaming && sync_standby >/dev/null && etcd_all_healthy && servers_ready && site_ready ;;
  *) usage ;;
esac
