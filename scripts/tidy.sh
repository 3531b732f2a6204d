#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy says which checks) over every source of the game, its tools and
# the server that the dev build compiles; any finding fails. Takes the number of parallel jobs
# (default: every core) and uses the dev build's compile database, which scripts/test.sh leaves.
#
# A source that came out clean is not checked again while nothing it is made of has changed:
# its compile command, the checks it gets, every file it included in the last build,
# .clang-tidy and clang-tidy itself. The marks of clean sources live in DUNGEON_TIDY_CACHE
# (default: ~/.cache/dungeon-tidy; empty: none kept). A source whose object file is missing or
# older than a file it includes has changed since the build learnt what it includes: it is
# checked, and no mark is left for it.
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

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cache="${DUNGEON_TIDY_CACHE-${XDG_CACHE_HOME:-$HOME/.cache}/dungeon-tidy}"
ninja -C "$build" -t deps >"$work/deps" 2>/dev/null || true
: >"$work/times"
: >"$work/hashes"
if [ -n "$cache" ]; then
  mkdir -p "$cache"
  find "$cache" -type f -mtime +30 -delete
  awk -v build="$build" '/^ / { print $1 } /^[^ ]/ { sub(/:$/, "", $1); print build "/" $1 }' \
    "$work/deps" | sort -u | xargs -r -d '\n' stat -c '%.9Y %n' >"$work/times" 2>/dev/null || true
  awk '/^ / { print $1 }' "$work/deps" | sort -u |
    xargs -r -d '\n' sha1sum >"$work/hashes" 2>/dev/null || true
fi
{ clang-tidy --version; sha1sum .clang-tidy; } >"$work/tool"

# With the files each source included in the last build (ninja keeps them), the sources go
# largest first, so that the small ones fill the gaps at the end. Names are what the costliest
# check looks at, readability-identifier-naming, and the names other files see are in our
# headers: it runs only on the fewest sources that include every header of ours between them
# (picked greedily, the one adding the most headers first). A source the build has not yet
# compiled gets every check. Each source's line: its size, the file that describes what its
# check depends on (written here), the arguments of its check.
awk -v root="$root/" -v build="$build" -v sources="$sources" -v work="$work" '
  BEGIN { n = split(sources, all, "\n"); for (k = 1; k <= n; k++) size[all[k]] = -1 }
  FILENAME ~ /times$/ { time[$2] = $1; next }
  FILENAME ~ /hashes$/ { hash[$2] = $1; next }
  FILENAME ~ /json$/ {
    if ($1 == "\"command\":") command = $0
    if ($1 == "\"file\":") { file = $2; gsub(/[",]/, "", file); commands[file] = command }
    next
  }
  NF == 0 { next }
  /^[^ ]/ { source = ""; object = $1; sub(/:$/, "", object); object = build "/" object; next }
  source == "" {
    source = ($1 in size && size[$1] < 0) ? $1 : "-"
    if (source != "-") { size[source] = 0; fresh[source] = (object in time) }
  }
  source == "-" { next }
  {
    size[source]++
    if (!($1 in hash) || !($1 in time) || time[$1] > time[object]) fresh[source] = 0
    made[source] = made[source] hash[$1] " " $1 "\n"
    if ((index($1, root "src/") == 1 || index($1, root "apps/") == 1) && $1 ~ /\.h$/) {
      headers[source] = headers[source] " " $1
      if (!($1 in open)) { open[$1] = 1; left++ }
    }
  }
  END {
    while (left > 0) {
      best = ""; most = 0
      for (k = 1; k <= n; k++) {
        if ((all[k] in naming) || size[all[k]] < 0) continue
        count = 0; m = split(headers[all[k]], list, " ")
        for (h = 1; h <= m; h++) if (list[h] in open) count++
        if (count > most) { best = all[k]; most = count }
      }
      if (best == "") break
      naming[best] = 1; m = split(headers[best], list, " ")
      for (h = 1; h <= m; h++) if (list[h] in open) { delete open[list[h]]; left-- }
    }
    built = 0
    for (k = 1; k <= n; k++) if (size[all[k]] >= 0) built = 1
    for (k = 1; k <= n; k++) {
      skip = (built && size[all[k]] >= 0 && !(all[k] in naming))
      args = (skip ? "--checks=-readability-identifier-naming " : "") all[k]
      described = work "/made." k
      printf "%s\n%s\n%s", args, commands[all[k]], made[all[k]] > described
      close(described)
      print size[all[k]], (fresh[all[k]] ? described : "-"), args
    }
  }' "$work/times" "$work/hashes" "$build/compile_commands.json" "$work/deps" |
  sort -rn | cut -d' ' -f2- >"$work/plan"

# Each line of the plan becomes "<mark to leave when clean, or -> <arguments>", without the
# sources whose mark is there already.
unchanged=0
while read -r described args; do
  mark=-
  if [ -n "$cache" ] && [ "$described" != - ]; then
    mark="$cache/$(cat "$work/tool" "$described" | sha1sum | cut -d' ' -f1)"
    if [ -e "$mark" ]; then
      touch "$mark"
      unchanged=$((unchanged + 1))
      continue
    fi
  fi
  echo "$mark $args"
done <"$work/plan" >"$work/checks"

check() {
  local mark="$1"
  shift
  clang-tidy -p "$build" --quiet --warnings-as-errors='*' "$@" || return 1
  if [ "$mark" != - ]; then touch "$mark"; fi
}
export -f check
export build
# clang-tidy builds a large syntax tree afresh for every source; a heap on huge pages, where the
# system offers them, spares it most of its page faults (about a twentieth of its time).
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
status=0
xargs -r -P "$jobs" -L 1 bash -c 'check "$@"' _ <"$work/checks" >"$work/log" 2>&1 || status=$?
grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$work/log" || true
if [ "$status" -ne 0 ]; then
  echo "clang-tidy: findings above"
  exit 1
fi
echo "clang-tidy: no findings in $(wc -l <<<"$sources") sources" \
  "($unchanged unchanged since they were last found clean)"
