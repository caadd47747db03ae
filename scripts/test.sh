#!/usr/bin/env bash
# Builds everything (a normal build and a sanitizer build) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
python3 scripts/check_layers.py
status=0
# One style everywhere: a file that clang-format would change fails the run (after the tests).
bash scripts/check-format.sh || status=1
jobs=$(bash scripts/jobs.sh)
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset default -j "$jobs" || status=1
ctest --preset asan -j "$jobs" || status=1
if [ -x scripts/fuzz-smoke.sh ]; then bash scripts/fuzz-smoke.sh || status=1; fi
exit $status
