#!/usr/bin/env bash
# Builds everything (a normal build and a sanitizer build) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
python3 scripts/check_layers.py
# A few translation units (the WebSocket transport and the test servers) need about 3 GB each
# to compile; keep the parallel jobs within the memory of the machine.
mem_gb=$(awk '/MemTotal/ {print int($2 / 1048576)}' /proc/meminfo)
jobs=$(nproc)
[ $((mem_gb / 2)) -lt "$jobs" ] && jobs=$((mem_gb / 2))
[ "$jobs" -lt 1 ] && jobs=1
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
status=0
ctest --preset default -j "$jobs" || status=1
ctest --preset asan -j "$jobs" || status=1
if [ -x scripts/fuzz-smoke.sh ]; then bash scripts/fuzz-smoke.sh || status=1; fi
exit $status
