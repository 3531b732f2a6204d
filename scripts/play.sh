#!/usr/bin/env bash
# Sets the machine up, builds the game and its server and starts the game in a window.
# Arguments go to the game (`--help` lists them).
#
# Sign-up and the world leaderboard need a back-end. Unless one is configured (--backend-server,
# DUNGEON_BACKEND_SERVER, or "backendServer" in the game's settings.json), the game plays
# against a server on this machine: the one that already answers on 127.0.0.1 at
# DUNGEON_PLAY_PORT (8787), or one started here with its database in the game's data folder
# and stopped when the game ends. Without a server the game plays offline.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
game=build/release/apps/dungeon/dungeon
server=build/release/apps/dungeon-backend/dungeon-backend
port=${DUNGEON_PLAY_PORT:-8787}

# The game's data folder, found as the game finds it.
data_dir=${DUNGEON_DATA_DIR:-}
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; i++)); do
    [[ ${args[i]} == --data-dir ]] && data_dir=${args[i + 1]}
done
if [[ -z $data_dir ]]; then
    if [[ -n ${XDG_DATA_HOME:-} ]]; then data_dir=$XDG_DATA_HOME/dungeon; else data_dir=$HOME/.local/share/dungeon; fi
fi

configured() {
    [[ -n ${DUNGEON_BACKEND_SERVER:-} ]] && return 0
    for a in "${args[@]}"; do [[ $a == --backend-server ]] && return 0; done
    grep -qs '"backendServer"' "$data_dir/settings.json"
}

# True when a back-end answers its health check on the port.
healthy() (
    exec 3<>"/dev/tcp/127.0.0.1/$port" || exit 1
    printf 'GET /v1/health HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
    answer=$(timeout 2 head -c 200 <&3) || true
    [[ $answer == "HTTP/1."?" 200"* ]]
) 2>/dev/null

# A letters-and-digits secret of 2 × $1 characters.
secret() { od -An -tx1 -N"$1" /dev/urandom | tr -d ' \n'; }

if ! configured; then
    # The local server's application id and key are made once per install and kept beside its
    # database, readable by the owner only; the game is handed the same ones.
    backend_dir=$data_dir/backend
    keys=$backend_dir/dungeon-backend.json
    if [[ ! -s $keys ]]; then
        mkdir -p "$backend_dir"
        (umask 077 && printf '{\n  "appId": "%s-%s",\n  "appKey": "%s"\n}\n' \
            "$(secret 12)" "$(secret 4 | tr 0-9 g-p)" "$(secret 12)" >"$keys")
    fi
    app_id=$(sed -n 's/.*"appId": *"\([^"]*\)".*/\1/p' "$keys")
    app_key=$(sed -n 's/.*"appKey": *"\([^"]*\)".*/\1/p' "$keys")
    if ! healthy && [[ -x $server ]]; then
        "$server" --data-dir "$backend_dir" --port "$port" 2>>"$backend_dir/server.log" &
        server_pid=$!
        trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true' EXIT
        for _ in $(seq 50); do healthy && break; sleep 0.1; done
    fi
    if healthy; then
        export DUNGEON_BACKEND_SERVER=http://127.0.0.1:$port DUNGEON_BACKEND_ID=$app_id \
            DUNGEON_BACKEND_KEY=$app_key
    else
        echo "no back-end on 127.0.0.1:$port: playing offline" >&2
    fi
fi
status=0
"$game" "$@" || status=$?
exit "$status"
