#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need.
# Idempotent: when every package is already installed nothing is fetched.
set -euo pipefail

packages=(
  g++ make cmake pkg-config ninja-build
  qtbase5-dev qtwebengine5-dev libqt5webchannel5-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev
  libcurl4-openssl-dev libjsoncpp-dev libarchive-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-wqy-microhei python3 ca-certificates
  # Qt's own texts (buttons of the message boxes, the choosers) in Chinese
  qttranslations5-l10n
  # Qt's WebP reader, for WebP avatars (its other readers go unused)
  qt5-image-formats-plugins
  # character maps for localedef, which builds a test locale
  locales
)
if [ "${ZEFA_FUZZ:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
