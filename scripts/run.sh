#!/usr/bin/env bash
# Builds the game and runs its main job: the desktop host, headless, for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target pelorim >/dev/null
exec ./build/default/apps/pelorim "$@"
