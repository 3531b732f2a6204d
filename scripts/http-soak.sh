#!/usr/bin/env bash
# The server's HTTP layer under abuse, on loopback: 10,000 idle and 200 slow sockets held
# open (reopened when the server closes them) while the health check's latency and honest
# traffic's throughput are measured, then the server's memory while 200 MiB of headers and a
# 1 GiB chunked body are sent. Every phase is bounded in time and bytes; it takes about two
# minutes and stops by itself. Not part of CI.
#   scripts/http-soak.sh [SERVER_BINARY]   (default: this tree's build/dev dungeon-backend)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev -j 6 --target http_soak dungeon-backend >/dev/null
server="${1:-$PWD/build/dev/apps/dungeon-backend/dungeon-backend}"
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

ulimit -n "$(ulimit -Hn)"
args=(--data-dir "$work/data" --port 0 --app-id test-app-0123456789abcdefghij-test
      --app-key testkey0123456789abcdefg --sign-up-per-minute 0 --sign-in-per-minute 0
      --password-memory-kib 8192)
# Every socket of the crowd comes from 127.0.0.1; a server that caps an address gets room.
if "$server" --help | grep -q -- --connections-per-address; then
  args+=(--connections-per-address 20000)
fi
"$server" "${args[@]}" 2>"$work/log" &
pid=$!
port=""
for _ in $(seq 100); do
  port="$(sed -n 's/.*listening on https\?:\/\/[^:]*:\([0-9]*\).*/\1/p' "$work/log")"
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/log"; exit 1; }
echo "server: $server (port $port)"
timeout 300 "$PWD/build/dev/bench/http_soak" "$port" "$pid"
