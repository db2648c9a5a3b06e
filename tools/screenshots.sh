#!/usr/bin/env bash
# Photographs every dialog and custom widget of the main program, the
# updater's window and the installer's wizard pages and message box under a
# private Xvfb, with a throwaway home folder and store (the installer has a
# store of its own, so it sees no installation).
# Usage: tools/screenshots.sh [output folder]   (default: build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ ! -f build/build.ninja ]; then
  ./scripts/build.sh
fi
cmake --build build --target zefa_screenshots zefa_updater_screenshots zefa_installer_screenshots -j4

world=$(mktemp -d "${TMPDIR:-/tmp}/zefa-shots.XXXXXX")
trap 'rm -rf "$world"' EXIT
mkdir -p "$world"/home "$world"/config "$world"/data "$world"/cache "$world"/registry "$world"/runtime
chmod 700 "$world"/runtime
export HOME="$world/home" XDG_CONFIG_HOME="$world/config" XDG_DATA_HOME="$world/data" \
       XDG_CACHE_HOME="$world/cache" XDG_RUNTIME_DIR="$world/runtime" ZEFA_REGISTRY_ROOT="$world/registry"
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" ./build/tools/zefa_screenshots "$out"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" ./build/tools/zefa_updater_screenshots "$out"
ZEFA_REGISTRY_ROOT="$world/installer-registry" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" ./build/tools/zefa_installer_screenshots "$out"
