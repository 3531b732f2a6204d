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

# With the files each source included in the last build (ninja keeps them), the sources go
# largest first, so that the small ones fill the gaps at the end. Names are what the costliest
# check looks at, readability-identifier-naming, and the names other files see are in our
# headers: it runs only on the fewest sources that include every header of ours between them
# (picked greedily, the one adding the most headers first). A source the build has not yet
# compiled gets every check.
plan() {
  ninja -C "$build" -t deps 2>/dev/null | awk -v root="$root/" -v sources="$sources" '
    BEGIN { n = split(sources, all, "\n"); for (k = 1; k <= n; k++) size[all[k]] = -1 }
    /^[^ ]/ { source = ""; next }
    source == "" { source = ($1 in size && size[$1] < 0) ? $1 : "-"; if (source != "-") size[source] = 0; next }
    source == "-" { next }
    {
      size[source]++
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
        print size[all[k]], (skip ? "--checks=-readability-identifier-naming " : "") all[k]
      }
    }' | sort -rn | cut -d' ' -f2-
}

# clang-tidy builds a large syntax tree afresh for every source; a heap on huge pages, where the
# system offers them, spares it most of its page faults (about a twentieth of its time).
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
plan | xargs -P "$jobs" -L 1 clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
  >"$log" 2>&1 || status=$?
grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$log" || true
if [ "$status" -ne 0 ]; then
  echo "clang-tidy: findings above"
  exit 1
fi
echo "clang-tidy: no findings in $(wc -l <<<"$sources") sources"
