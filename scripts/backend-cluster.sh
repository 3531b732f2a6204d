#!/usr/bin/env bash
# A throwaway back-end of several servers on this machine: a PostgreSQL on a temporary folder
# and port, a redis-server on a free port, and N dungeon-backend processes sharing them, all
# on 127.0.0.1. For trying the set-up out and for the tests; docs/deploy.md describes a real
# one.
#
#   scripts/backend-cluster.sh start DIR [N]   PostgreSQL, Redis and N servers (default 2)
#   scripts/backend-cluster.sh services DIR    PostgreSQL and Redis only
#   scripts/backend-cluster.sh stop DIR        stops everything started in DIR
#   scripts/backend-cluster.sh redis-stop DIR  stops Redis only (servers answer ranks with 503)
#   scripts/backend-cluster.sh redis-start DIR starts it again, empty, on its port
#   scripts/backend-cluster.sh pg-stop DIR     stops PostgreSQL only (servers answer 503)
#
# DIR/cluster.env then holds STORE_URL, RANKS_URL and SERVER_URLS (space-separated). The servers
# take the application id and key from DUNGEON_SERVER_APP_ID and DUNGEON_SERVER_APP_KEY
# (defaults for trying out: dev-app and dev-key), and the binary from DUNGEON_BACKEND_BINARY
# (default: the first build of build/release, build/dev, build/asan, then any other build/*/,
# that has apps/dungeon-backend/dungeon-backend; the script says which). As root, PostgreSQL
# runs as the postgres user, since it refuses to run as root.
set -euo pipefail

usage() {
  sed -n '7,12p' "$0" | sed 's/^# *//' >&2
  exit 2
}

[ $# -ge 2 ] || usage
command="$1"
dir="$(realpath -m "$2")"
count="${3:-2}"
root="$(cd "$(dirname "$0")/.." && pwd)"

pg_bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  as_pg=(runuser -u postgres --)
fi

# A port nothing listens on now, below the range the system hands out to outgoing connections
# (a moment later something else may take it; the start of whatever uses it then fails
# loudly).
free_port() {
  local port lowest
  lowest="$(cut -f1 /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 32768)"
  for _ in $(seq 1 100); do
    port=$((10000 + RANDOM % (lowest - 10000)))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  echo "no free port found" >&2
  exit 1
}

start_redis() {
  # A thousand databases, so that the tests sharing one Redis can each have one.
  redis-server --bind 127.0.0.1 --port "$1" --save "" --appendonly no --databases 1000 \
    --daemonize yes --pidfile "$dir/redis.pid" --logfile "$dir/redis.log" --dir "$dir"
  for _ in $(seq 1 100); do
    redis-cli -p "$1" ping >/dev/null 2>&1 && return
    sleep 0.1
  done
  echo "redis-server did not start:" >&2
  cat "$dir/redis.log" >&2
  exit 1
}

stop_redis() {
  if [ -f "$dir/redis.pid" ]; then
    local pid
    pid="$(cat "$dir/redis.pid")"
    kill "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
    rm -f "$dir/redis.pid"
  fi
}

stop_pg() {
  if [ -f "$dir/pg/data/postmaster.pid" ]; then
    "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$dir/pg/data" -m fast -w stop >/dev/null || true
  fi
}

start_services() {
  mkdir -p "$dir"
  chmod 755 "$dir"
  local pg_port redis_port
  pg_port="$(free_port)"
  mkdir -p "$dir/pg"
  if [ "${#as_pg[@]}" -gt 0 ]; then
    chown postgres "$dir/pg"
  fi
  "${as_pg[@]}" "$pg_bin/initdb" -D "$dir/pg/data" -U dungeon -A trust --no-sync >"$dir/pg/initdb.log"
  "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$dir/pg/data" -l "$dir/pg/postgresql.log" -w -t 60 \
    -o "-p $pg_port -c listen_addresses=127.0.0.1 -k $dir/pg -c max_connections=200" \
    start >/dev/null || {
    cat "$dir/pg/postgresql.log" >&2
    exit 1
  }
  "${as_pg[@]}" "$pg_bin/createdb" -h 127.0.0.1 -p "$pg_port" -U dungeon dungeon

  redis_port="$(free_port)"
  start_redis "$redis_port"
  {
    echo "STORE_URL=postgresql://dungeon@127.0.0.1:$pg_port/dungeon"
    echo "RANKS_URL=redis://127.0.0.1:$redis_port"
    echo "REDIS_PORT=$redis_port"
  } >"$dir/cluster.env"
}

# The dungeon-backend the servers run: the one named, else the first build that has one.
server_binary() {
  local given="${DUNGEON_BACKEND_BINARY:-}" candidate
  if [ -n "$given" ]; then
    [ -x "$given" ] || {
      echo "DUNGEON_BACKEND_BINARY=$given is not an executable file" >&2
      exit 1
    }
    echo "$given"
    return
  fi
  for candidate in "$root"/build/{release,dev,asan}/apps/dungeon-backend/dungeon-backend \
    "$root"/build/*/apps/dungeon-backend/dungeon-backend; do
    if [ -x "$candidate" ]; then
      echo "$candidate"
      return
    fi
  done
  echo "no dungeon-backend built under $root/build: build one (cmake --preset dev &&" \
    "cmake --build --preset dev) or name it with DUNGEON_BACKEND_BINARY" >&2
  exit 1
}

start_servers() {
  # shellcheck disable=SC1091
  . "$dir/cluster.env"
  local binary
  binary="$(server_binary)"
  echo "servers run $binary" >&2
  local urls=()
  for i in $(seq 1 "$count"); do
    local port
    port="$(free_port)"
    mkdir -p "$dir/server-$i"
    DUNGEON_SERVER_APP_ID="${DUNGEON_SERVER_APP_ID:-dev-app}" \
      DUNGEON_SERVER_APP_KEY="${DUNGEON_SERVER_APP_KEY:-dev-key}" \
      "$binary" --data-dir "$dir/server-$i" --port "$port" --store "$STORE_URL" \
      --ranks "$RANKS_URL" 2>"$dir/server-$i/log" &
    echo $! >"$dir/server-$i/pid"
    urls+=("http://127.0.0.1:$port")
  done
  for i in $(seq 1 "$count"); do
    for _ in $(seq 1 300); do
      grep -q "listening on" "$dir/server-$i/log" && break
      kill -0 "$(cat "$dir/server-$i/pid")" 2>/dev/null || break
      sleep 0.1
    done
    grep -q "listening on" "$dir/server-$i/log" || {
      echo "server $i did not start:" >&2
      cat "$dir/server-$i/log" >&2
      exit 1
    }
  done
  echo "SERVER_URLS=\"${urls[*]}\"" >>"$dir/cluster.env"
}

stop_all() {
  for pidfile in "$dir"/server-*/pid; do
    [ -f "$pidfile" ] || continue
    kill "$(cat "$pidfile")" 2>/dev/null || true
    rm -f "$pidfile"
  done
  stop_redis
  stop_pg
}

case "$command" in
  start)
    server_binary >/dev/null
    start_services
    start_servers
    cat "$dir/cluster.env"
    ;;
  services)
    start_services
    cat "$dir/cluster.env"
    ;;
  stop) stop_all ;;
  redis-stop) stop_redis ;;
  pg-stop) stop_pg ;;
  redis-start)
    # shellcheck disable=SC1091
    . "$dir/cluster.env"
    start_redis "$REDIS_PORT"
    ;;
  *) usage ;;
esac
