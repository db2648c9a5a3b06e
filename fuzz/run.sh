#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz/ and runs them side by side, each for
# the given number of seconds (default 600), seeded with the test fixtures.
# A second argument names the targets to run (default: all of them), e.g.
#   fuzz/run.sh 600 archive
# Corpora and logs stay in build-fuzz/fuzz-runs/; a finding leaves a
# crash-* file there and a non-zero exit.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
targets="${2:-readlutcube readlut3dl readlutdat readlutm3d numberreader lutkernel archive}"
ZEFA_FUZZ=1 ./scripts/setup-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZEFA_FUZZ=ON \
  -DZEFA_BUILD_TESTS=OFF -DZEFA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target zefa_fuzz

runs=build-fuzz/fuzz-runs
mkdir -p "$runs"
seed() { # seed <target> <files...>
  local corpus="$runs/$1"
  shift
  mkdir -p "$corpus"
  for f in "$@"; do cp -n "$f" "$corpus/"; done
}
data=tests/lut/data
seed readlutcube "$data"/ocio/*.cube "$data"/colour/*.cube
seed readlut3dl "$data"/ocio/*.3dl
seed readlutdat
seed readlutm3d "$data"/ocio/*.m3d
seed numberreader
seed lutkernel
seed archive
build-fuzz/fuzz/fuzz_archive_seeds "$runs/archive"
printf '3DLUTSIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n' > "$runs/readlutdat/size2.dat"
printf '0.5\n-1.25e-3 0x1p-2 inf\n12 0x10 010\n nan(1) 1e40 1,5\n' > "$runs/numberreader/numbers.txt"

pids=()
for name in $targets; do
  # libarchive asks for whatever size a hostile header names and copes when
  # the allocation is refused, as it is outside the sanitizer; let it be.
  options=""
  [ "$name" = archive ] && options="allocator_may_return_null=1"
  ( cd "$runs" && ASAN_OPTIONS="$options" exec "../fuzz/fuzz_$name" -max_total_time="$seconds" -close_fd_mask=1 \
      -print_final_stats=1 -artifact_prefix="$name-" "$name/" >"$name.log" 2>&1 ) &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
for name in $targets; do
  # libFuzzer's last line: "Done <inputs> runs in <seconds> second(s)".
  echo "$name: $(grep -E '^Done [0-9]+ runs' "$runs/$name.log" || echo 'stopped early, see the log')," \
       "corpus $(ls "$runs/$name" | wc -l) files"
done
exit "$status"
