#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy says which checks) over every source of the game, its tools and
# the server that the dev build compiles; any finding fails. Takes the number of parallel jobs
# (default: every core) and uses the dev build's compile database, which scripts/test.sh leaves.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-$(nproc)}"
build=build/dev
if [ ! -f "$build/compile_commands.json" ]; then
  cmake --preset dev >/dev/null
fi
root="$(pwd)"
# The sources as the build compiles them, so each is checked with its own flags.
sources="$(sed -n 's|^ *"file": "\(.*\)",\{0,1\}$|\1|p' "$build/compile_commands.json" |
  grep -E "^$root/(src|apps)/" | sort -u)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet --warnings-as-errors='*' <<<"$sources" \
  >"$log" 2>&1 || status=$?
grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$log" || true
if [ "$status" -ne 0 ]; then
  echo "clang-tidy: findings above"
  exit 1
fi
echo "clang-tidy: no findings in $(wc -l <<<"$sources") sources"
