#!/usr/bin/env bash
# Photographs the loopback service's home and gallery pages at both window
# sizes, under a private Xvfb, against a service started for the purpose.
# Usage: tools/pageshots.sh [output folder]   (default: build/pageshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/pageshots}"
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ ! -f build/build.ninja ]; then
  ./scripts/build.sh
fi
cmake --build build --target zefa_pageshots zefa_service_site -j4

world=$(mktemp -d "${TMPDIR:-/tmp}/zefa-pageshots.XXXXXX")
service=""
cleanup() {
  if [ -n "$service" ]; then kill "$service" 2>/dev/null || true; wait "$service" 2>/dev/null || true; fi
  rm -rf "$world"
}
trap cleanup EXIT
mkdir -p "$world"/home "$world"/config "$world"/data "$world"/cache "$world"/runtime
chmod 700 "$world"/runtime
export HOME="$world/home" XDG_CONFIG_HOME="$world/config" XDG_DATA_HOME="$world/data" \
       XDG_CACHE_HOME="$world/cache" XDG_RUNTIME_DIR="$world/runtime"
unset http_proxy https_proxy all_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY
python3 tests/service/vendorservice.py --port-file "$world/port" --site build/tests/service/site \
  --exit-with $$ 2>"$world/service.log" &
service=$!
for _ in $(seq 100); do [ -s "$world/port" ] && break; sleep 0.05; done
[ -s "$world/port" ] || { cat "$world/service.log" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  ./build/tools/zefa_pageshots "http://127.0.0.1:$(cat "$world/port")" "$out"
