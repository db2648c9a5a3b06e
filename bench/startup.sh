#!/usr/bin/env bash
# Start-up time of the main program: from the process start to the main
# window shown on the screen, the version check against the loopback vendor
# service and the unpacking of the LUT pack included. Each start goes through
# the run command's start step (scripts/start.sh) with the test build of the
# program, which reports when each step ended and when the window was first
# exposed, counted from its process start; the window is then closed with
# SIGTERM. One private Xvfb and one throw-away home serve every start.
# Target: a median of at most 1000 ms.
# Usage: bench/startup.sh [starts (default 5)]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
starts="${1:-5}"
build="$root/build"
cmake --build "$build" --target ZEFA update zefa_main_testbuild zefa_storeset zefa_lut_pack zefa_service_site >/dev/null

if [ -z "${ZEFA_BENCH_IN_XVFB:-}" ]; then
  export ZEFA_BENCH_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" "$@"
fi

world=$(mktemp -d "${TMPDIR:-/tmp}/zefa-startup-bench.XXXXXX")
trap 'rm -rf "$world"' EXIT
mkdir -p "$world"/home "$world"/tmp "$world"/config "$world"/data "$world"/cache "$world"/runtime
chmod 700 "$world"/tmp "$world"/runtime
export HOME="$world/home" TMPDIR="$world/tmp" XDG_CONFIG_HOME="$world/config" XDG_DATA_HOME="$world/data" \
       XDG_CACHE_HOME="$world/cache" XDG_RUNTIME_DIR="$world/runtime"
unset http_proxy https_proxy all_proxy no_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY NO_PROXY

# Prints "<step> <ms>" for each line of a report.
steps_of() {
  python3 -c '
import json, sys
for line in open(sys.argv[1]):
    entry = json.loads(line)
    print(entry.get("step", entry["event"]), entry["ms"])' "$1"
}

results="$world/results"
: >"$results"
for i in $(seq 1 "$starts"); do
  report="$world/report-$i.jsonl"
  ZEFA_TEST_START_REPORT="$report" "$root/scripts/start.sh" --build-dir "$build" --run-dir "$world/run" \
    --main "$build/tests/app/start/zefa_main_testbuild" >"$world/start-$i.log" 2>&1 &
  script=$!
  for _ in $(seq 1 600); do
    if grep -q '"shown"' "$report" 2>/dev/null || ! kill -0 "$script" 2>/dev/null; then break; fi
    sleep 0.1
  done
  kill -TERM "$script" 2>/dev/null || true
  wait "$script" || true
  if ! grep -q '"shown"' "$report" 2>/dev/null; then
    echo "start $i: the window was not shown; its output:" >&2
    cat "$world/start-$i.log" >&2
    exit 1
  fi
  line="start $i:"
  while read -r step ms; do
    line="$line $step $ms ms,"
    echo "$step $ms" >>"$results"
  done < <(steps_of "$report")
  echo "${line%,}"
done

echo "median of $starts starts (ms since the process started):"
for step in instance version-check looks shown; do
  median=$(awk -v s="$step" '$1 == s { print $2 }' "$results" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  printf '  %-14s %6s ms\n' "$step" "$median"
done
shown=$(awk '$1 == "shown" { print $2 }' "$results" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
if [ "$shown" -le 1000 ]; then
  echo "window shown: median $shown ms, target 1000 ms: met"
else
  echo "window shown: median $shown ms, target 1000 ms: NOT met"
fi
