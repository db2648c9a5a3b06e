#!/usr/bin/env bash
# Installs what the product needs, builds it and starts it from the build
# tree against the loopback vendor service (scripts/start.sh, which takes the
# same options: an outside service, the recorded version, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
# Without a display there is nothing to start: say so before building.
./scripts/start.sh --check-display
./scripts/build.sh
exec ./scripts/start.sh "$@"
