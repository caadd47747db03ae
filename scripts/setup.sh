#!/usr/bin/env bash
# Installs the Debian packages the build and the test command need (clang-format for the format
# check among them: clang does not bring it in); quiet and quick when all are present.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ clang clang-format lld python3 openssl lz4 pkg-config
  libboost1.81-dev libssl-dev zlib1g-dev liblz4-dev nlohmann-json3-dev
  libcurl4-openssl-dev libzip-dev libgtest-dev libgmock-dev libbenchmark-dev libfmt-dev libpng-dev
  libsqlite3-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages ${missing[*]}; run as root to install them" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
