#!/usr/bin/env bash
# Installs what the product needs and builds it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
