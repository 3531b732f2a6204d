#!/usr/bin/env bash
# Sets the machine up, builds the game and its server and starts the game in a window.
# Arguments go to the game (`--help` lists them).
#
# Sign-up and the world leaderboard need a back-end. Unless one is configured (--backend-server,
# DUNGEON_BACKEND_SERVER, or "backendServer" in the game's settings.json), the game plays
# against a server of this install's own, with its database in the game's data folder: the one
# an earlier play.sh started and that still runs, or one started here on 127.0.0.1 at
# DUNGEON_PLAY_PORT (8787; any free port when that one is taken) and stopped when the game ends.
# Whatever else answers on the port is never handed the install's key or the player's password.
# That server verifies every run with the dungeon-cli built beside it. Without a server the game
# plays offline, and says why on its start screen.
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

# True when a back-end answers its health check on port $1.
healthy() (
    exec 3<>"/dev/tcp/127.0.0.1/$1" || exit 1
    printf 'GET /v1/health HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
    answer=$(timeout 2 head -c 200 <&3) || true
    [[ $answer == "HTTP/1."?" 200"* ]]
) 2>/dev/null

# True when something listens on port $1.
taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A letters-and-digits secret of 2 × $1 characters.
secret() { od -An -tx1 -N"$1" /dev/urandom | tr -d ' \n'; }

if ! configured; then
    # The local server's application id and key are made once per install and kept beside its
    # database, readable by the owner only; the game is handed the same ones.
    backend_dir=$(realpath -m "$data_dir/backend")
    keys=$backend_dir/dungeon-backend.json
    if [[ ! -s $keys ]]; then
        mkdir -p "$backend_dir"
        (umask 077 && printf '{\n  "appId": "%s-%s",\n  "appKey": "%s"\n}\n' \
            "$(secret 12)" "$(secret 4 | tr 0-9 g-p)" "$(secret 12)" >"$keys")
    fi
    app_id=$(sed -n 's/.*"appId": *"\([^"]*\)".*/\1/p' "$keys")
    app_key=$(sed -n 's/.*"appKey": *"\([^"]*\)".*/\1/p' "$keys")
    # "PID PORT" of the server this install started and that is still running.
    running=$backend_dir/server.pid
    url=
    # Only a live process of ours, of this build's server, serving this very folder, is reused:
    # a listener of someone else's never learns the key, even if it took the port first.
    if read -r pid used 2>/dev/null <"$running" && [[ $pid =~ ^[0-9]+$ && $used =~ ^[0-9]+$ ]] &&
        [[ -O /proc/$pid && $(readlink "/proc/$pid/exe") == "$(readlink -f "$server")"* ]] &&
        tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qxF -- "$backend_dir" && healthy "$used"; then
        url=http://127.0.0.1:$used
    elif [[ -x $server ]]; then
        want=$port
        taken "$want" && want=0
        log=$backend_dir/server.log
        from=$(($(stat -c %s "$log" 2>/dev/null || echo 0) + 1))
        "$server" --data-dir "$backend_dir" --host 127.0.0.1 --port "$want" 2>>"$log" &
        server_pid=$!
        trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true
              read -r pid _ 2>/dev/null <"$running" && [[ $pid == "$server_pid" ]] && rm -f "$running"' EXIT
        # The server says which port it took once it listens.
        for _ in $(seq 100); do
            used=$(tail -c "+$from" "$log" | sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)$|\1|p')
            [[ -n $used ]] || { kill -0 "$server_pid" 2>/dev/null && sleep 0.1 && continue; break; }
            if healthy "$used"; then
                url=http://127.0.0.1:$used
                (umask 077 && echo "$server_pid $used" >"$running")
            fi
            break
        done
    fi
    if [[ -n $url ]]; then
        export DUNGEON_BACKEND_SERVER=$url DUNGEON_BACKEND_ID=$app_id DUNGEON_BACKEND_KEY=$app_key
    else
        echo "no back-end of this install's could start: playing offline" >&2
    fi
fi
status=0
"$game" "$@" || status=$?
exit "$status"
