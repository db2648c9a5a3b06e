#!/usr/bin/env bash
# Photographs every dialog and custom widget and the main window of the main
# program, the updater's window and the installer's wizard pages and message
# box, and Qt's own dialogs of the four programs (<program>-box.png,
# <program>-chooser.png), under a private Xvfb, with a throwaway home folder
# and store (the installer has a store of its own, so it sees no
# installation).
# Usage: tools/screenshots.sh [output folder]   (default: build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ ! -f build/build.ninja ]; then
  ./scripts/build.sh
fi
cmake --build build --target zefa_screenshots zefa_updater_screenshots zefa_installer_screenshots \
  zefa_service_site -j4

world=$(mktemp -d "${TMPDIR:-/tmp}/zefa-shots.XXXXXX")
service_pid=""
cleanup() {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  rm -rf "$world"
}
trap cleanup EXIT
mkdir -p "$world"/home "$world"/config "$world"/data "$world"/cache "$world"/registry "$world"/runtime "$world"/tmp
chmod 700 "$world"/runtime "$world"/tmp
export TMPDIR="$world/tmp" HOME="$world/home" XDG_CONFIG_HOME="$world/config" XDG_DATA_HOME="$world/data" \
       XDG_CACHE_HOME="$world/cache" XDG_RUNTIME_DIR="$world/runtime" ZEFA_REGISTRY_ROOT="$world/registry"
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
# The main window's web pages come from the loopback vendor service; as root
# the web engine runs without its sandbox.
python3 tests/service/vendorservice.py --port-file "$world/port" --site build/tests/service/site \
  --exit-with $$ >"$world/service.log" 2>&1 &
service_pid=$!
for _ in $(seq 1 100); do [ -s "$world/port" ] && break; sleep 0.05; done
if [ ! -s "$world/port" ]; then
  echo "the loopback vendor service did not start:" >&2
  cat "$world/service.log" >&2
  exit 1
fi
export ZEFA_SERVICE_ORIGIN="http://127.0.0.1:$(cat "$world/port")"
if [ "$(id -u)" = 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" ./build/tools/zefa_screenshots "$out"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" ./build/tools/zefa_updater_screenshots "$out"
ZEFA_REGISTRY_ROOT="$world/installer-registry" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" ./build/tools/zefa_installer_screenshots "$out"
