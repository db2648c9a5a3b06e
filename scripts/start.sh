#!/usr/bin/env bash
# Starts the product from the build tree (the part of ./scripts/run.sh after
# the build). At every run it lays out the freshly built programs and the LUT
# pack as an installation of their own in the build tree, records it in a
# store of its own (never the user's store or a real installation), starts
# the loopback vendor service as the product's service unless an outside one
# is named, and runs ZEFA against it. It ends with ZEFA's exit status; the
# service ends with it. SIGTERM and SIGINT are passed on to ZEFA.
#
# Usage: scripts/start.sh [options]
#   --service ORIGIN   use an outside service ("https://host[:port]") instead
#                      of the loopback one; its client-init answer decides
#                      whether ZEFA starts or hands over to the updater
#   --version VERSION  the installed version recorded (DisplayVersion) and
#                      offered by the loopback service (default: the
#                      project's version)
#   --channel NAME     the distribution channel recorded (default: local)
#   --build-dir DIR    the build tree (default: build)
#   --run-dir DIR      where the installation, its store and the service's
#                      files go (default: <build tree>/run)
#   --main PROGRAM     lay out PROGRAM as ZEFA (a test build of the program)
#   --check-display    only check that there is a display
# Any other setting (ZEFA_TLS_CA_FILE, ZEFA_HELP_ARTICLE_URL, ...) is taken
# from the environment as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${DISPLAY:-}" ]; then
  echo "ZEFA needs a display: DISPLAY is not set (start it from a desktop session)." >&2
  exit 1
fi

service_origin=""
version=""
channel="local"
build_dir="$root/build"
run_dir=""
main_program=""
while [ $# -gt 0 ]; do
  case "$1" in
    --service) service_origin="$2"; shift 2 ;;
    --version) version="$2"; shift 2 ;;
    --channel) channel="$2"; shift 2 ;;
    --build-dir) build_dir="$2"; shift 2 ;;
    --run-dir) run_dir="$2"; shift 2 ;;
    --main) main_program="$2"; shift 2 ;;
    --check-display) exit 0 ;;
    *) echo "start.sh: unknown option $1 (see the usage at the top of scripts/start.sh)" >&2; exit 2 ;;
  esac
done
build_dir=$(cd "$build_dir" && pwd)
run_dir="${run_dir:-$build_dir/run}"
main_program="${main_program:-$build_dir/app/ZEFA}"
if [ -z "$version" ]; then
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
fi
for file in "$main_program" "$build_dir/setup/updater/update" "$build_dir/looks/zat.dll" \
            "$build_dir/tools/zefa_storeset"; do
  if [ ! -f "$file" ]; then
    echo "start.sh: $file is missing: build first (./scripts/build.sh)" >&2
    exit 1
  fi
done

# The installation, laid out afresh; the store keeps the user's options
# (close choice, download folder) from one run to the next.
mkdir -p "$run_dir"
run_dir=$(cd "$run_dir" && pwd)
install_dir="$run_dir/ZEFA"
rm -rf "$install_dir"
mkdir -p "$install_dir"
cp "$main_program" "$install_dir/ZEFA"
cp "$build_dir/setup/updater/update" "$install_dir/update"
cp "$build_dir/looks/zat.dll" "$install_dir/zat.dll"
export ZEFA_REGISTRY_ROOT="$run_dir/registry"
"$build_dir/tools/zefa_storeset" "InstallLocation=$install_dir" "DisplayVersion=$version" "channel=$channel"

service_pid=""
program_pid=""
stop_service() {
  if [ -n "$service_pid" ]; then
    kill -TERM "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
    service_pid=""
  fi
}
trap stop_service EXIT

if [ -z "$service_origin" ]; then
  # The loopback service on a free port; it also ends by itself when this
  # script does (--exit-with).
  rm -f "$run_dir/service-port"
  python3 "$root/tests/service/vendorservice.py" --port 0 --port-file "$run_dir/service-port" \
    --site "$build_dir/tests/service/site" --client-version "$version" --exit-with $$ \
    >"$run_dir/service.log" 2>&1 &
  service_pid=$!
  for _ in $(seq 1 200); do
    [ -s "$run_dir/service-port" ] && break
    if ! kill -0 "$service_pid" 2>/dev/null; then break; fi
    sleep 0.05
  done
  if [ ! -s "$run_dir/service-port" ]; then
    echo "start.sh: the loopback vendor service did not start:" >&2
    cat "$run_dir/service.log" >&2
    exit 1
  fi
  service_origin="http://127.0.0.1:$(cat "$run_dir/service-port")"
fi
export ZEFA_SERVICE_ORIGIN="$service_origin"
if [ "$(id -u)" = 0 ]; then
  # The web engine's sandbox refuses to run as root.
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

"$install_dir/ZEFA" &
program_pid=$!
trap 'kill -TERM "$program_pid" 2>/dev/null || true' TERM INT
status=0
wait "$program_pid" || status=$?
# A signal to this script ends the first wait early; bash keeps the program's
# own status for a second wait.
if [ "$status" -gt 128 ]; then
  status=0
  wait "$program_pid" || status=$?
fi
exit "$status"
