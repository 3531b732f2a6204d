#!/usr/bin/env bash
# The desktop game's share of one core under a virtual X server, on the start screen and on
# the first floor left alone. The game starts with a fresh data folder and a fixed seed; its
# processor time (all its threads, the software GL's included) is read from /proc over
# SECONDS (default 10) in each state. The first Return starts the run, the second closes its
# first tip; the floor is then given time to settle (the opening light and the hero's first
# line) before it is measured.
# Usage: scripts/desktop-cpu.sh [BINARY] [SECONDS]   (BINARY defaults to the release build)
set -euo pipefail
cd "$(dirname "$0")/.."
binary="$(realpath "${1:-build/release/apps/dungeon/dungeon}")"
seconds="${2:-10}"
if [ -z "${DESKTOP_CPU_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" env DESKTOP_CPU_DISPLAY=1 "$0" "$binary" "$seconds"
fi

data="$(mktemp -d)"
DUNGEON_SEED=1 DUNGEON_DATA_DIR="$data" "$binary" >"$data/game.log" 2>&1 &
game=$!
trap 'kill "$game" 2>/dev/null; wait "$game" 2>/dev/null; rm -rf "$data"' EXIT
xdotool search --sync --name "Coin Dungeon" >/dev/null
# The keys go to the window under the pointer.
xdotool mousemove 640 512
sleep 3

ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
share() {
  local before after
  before="$(ticks)"
  sleep "$seconds"
  after="$(ticks)"
  awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "%.1f", 100 * t / (hz * s) }'
}

echo "start screen: $(share) % of a core"
xdotool key Return
sleep 3
xdotool key Return
sleep 20
echo "idle floor:   $(share) % of a core"
