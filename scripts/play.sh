#!/usr/bin/env bash
# Sets the machine up, builds the game and starts it in a window. Arguments go to the game
# (`--help` lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/apps/dungeon/dungeon "$@"
