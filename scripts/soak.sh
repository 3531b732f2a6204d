#!/usr/bin/env bash
# Random play under the sanitizers: N presses (default 1000000) spread over many seeds, a
# thousand a seed, every fifth run starting a few floors down, the grid check after every key.
# The runs go in parallel (SOAK_JOBS, default 4). Not part of CI. Prints the figure at the end,
# and for each failing run the command that plays it again; exits 1 when any failed.
set -euo pipefail
cd "$(dirname "$0")/.."
presses="${1:-1000000}"
export SOAK_PER_SEED=1000
jobs="${SOAK_JOBS:-4}"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs" --target dungeon-cli >/dev/null
export SOAK_CLI="$PWD/build/asan/apps/dungeon-cli"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
SOAK_OUT="$(mktemp -d)"
export SOAK_OUT
trap 'rm -rf "$SOAK_OUT"' EXIT

play() {
  local seed=$1 floor=1 keys
  if ((seed % 5 == 0)); then floor=$((2 + seed % 6)); fi
  # Mostly walking and throwing, now and then a control: saving, the advertisements, giving
  # up, restarting, closing a tip.
  keys=$(awk -v seed="$seed" -v n="$SOAK_PER_SEED" 'BEGIN {
    srand(seed); a = "LRUDLRUDLRUDLRUDLRUDLRUDlrudlrudlrud..SGNTSGNTAW"
    for (k = 0; k < n; k++) printf "%s", substr(a, int(rand() * length(a)) + 1, 1) }')
  local command=("$SOAK_CLI" run --seed "$seed" --floor "$floor" --keys "$keys"
                 --dt 0.05 --key-interval 0.2 --check)
  if ! "${command[@]}" >/dev/null 2>"$SOAK_OUT/$seed.err"; then
    { echo "seed $seed failed: ${command[*]}"; head -n 40 "$SOAK_OUT/$seed.err"; } \
      >"$SOAK_OUT/$seed.failed"
  fi
  rm -f "$SOAK_OUT/$seed.err"
}
export -f play

seeds=$(((presses + SOAK_PER_SEED - 1) / SOAK_PER_SEED))
start=$SECONDS
seq 1 "$seeds" | xargs -P "$jobs" -I{} bash -c 'play {}'
failed=$(find "$SOAK_OUT" -name '*.failed' | wc -l)
cat "$SOAK_OUT"/*.failed 2>/dev/null || true
echo "soak: $((seeds * SOAK_PER_SEED)) presses over $seeds seeds in $((SECONDS - start)) s," \
  "$failed failed"
((failed == 0))
