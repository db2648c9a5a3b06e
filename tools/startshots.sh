#!/usr/bin/env bash
# Photographs the whole screen with the main program started as the run
# command starts it (scripts/start.sh, against the loopback vendor service),
# under a private Xvfb with a throw-away home: once both web pages have
# loaded, at the large window size and, after a click on the window's restore
# button, at the small one. Uses the test build of the program, which takes
# the pictures itself (tests/app/start/maintestbuild.cpp).
# Usage: tools/startshots.sh [output folder]   (default: build/screenshots)
# Writes start-large.png and start-small.png.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
mkdir -p "$out"
out=$(cd "$out" && pwd)
cmake --build build --target ZEFA update zefa_main_testbuild zefa_storeset zefa_lut_pack zefa_service_site >/dev/null

world=$(mktemp -d "${TMPDIR:-/tmp}/zefa-startshots.XXXXXX")
trap 'rm -rf "$world"' EXIT
mkdir -p "$world"/home "$world"/tmp "$world"/config "$world"/data "$world"/cache "$world"/runtime "$world"/shots
chmod 700 "$world"/tmp "$world"/runtime
export HOME="$world/home" TMPDIR="$world/tmp" XDG_CONFIG_HOME="$world/config" XDG_DATA_HOME="$world/data" \
       XDG_CACHE_HOME="$world/cache" XDG_RUNTIME_DIR="$world/runtime" LC_ALL=C.UTF-8
ZEFA_TEST_SCREENSHOTS="$world/shots" timeout 120 \
  xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  ./scripts/start.sh --run-dir "$world/run" --main build/tests/app/start/zefa_main_testbuild
cp "$world/shots/large.png" "$out/start-large.png"
cp "$world/shots/small.png" "$out/start-small.png"
echo "written: $out/start-large.png $out/start-small.png"
