#!/usr/bin/env bash
# Redraws the interface images of common/resources, app/resources and the
# setup programs' skins from tools/imagegen. Commit the result; the build never runs the generator.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  ./scripts/build.sh
fi
cmake --build build --target zefa_imagegen -j4
./build/tools/zefa_imagegen "$PWD"
