#!/usr/bin/env bash
# Sets the machine up, builds the game and plays it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ $# -eq 0 ]; then
  # A short demo walk on a fixed floor; pass your own dungeon-cli arguments to play differently.
  set -- run --seed 7 --keys "RRRDDDLLLUUU" --trace
fi
exec build/release/apps/dungeon-cli "$@"
