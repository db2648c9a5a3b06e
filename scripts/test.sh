#!/usr/bin/env bash
# Builds everything and runs every test. Web-view tests need a display: one
# Xvfb serves the whole run; widget tests use the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
export ZEFA_TEST_TMP_BASE
ZEFA_TEST_TMP_BASE=$(mktemp -d "${TMPDIR:-/tmp}/zefa-tests.XXXXXX")
trap 'rm -rf "$ZEFA_TEST_TMP_BASE"' EXIT
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  ctest --test-dir build --output-on-failure --timeout 300 -j"$(nproc)"
