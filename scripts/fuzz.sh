#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (preset fuzz) and runs each: first once over every
# input that ever made one fail (tests/fuzz/crashes), then for SECONDS (default 60) from the
# kept corpus of real saves (tests/fuzz/saves) or, for the run record reader, of real run
# records (tests/fuzz/records). A new failing input is written to
# tests/fuzz/crashes/, to be kept there with the mend; the corpus grown meanwhile is dropped.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
grown="$(mktemp -d)"
trap 'rm -rf "$grown"' EXIT
for target in save_reader continue run_record; do
  fuzzer="build/fuzz/tests/fuzz/fuzz_$target"
  corpus=tests/fuzz/saves
  [[ "$target" == run_record ]] && corpus=tests/fuzz/records
  "$fuzzer" tests/fuzz/crashes/*
  mkdir -p "$grown/$target"
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix=tests/fuzz/crashes/ "$grown/$target" "$corpus"
done
