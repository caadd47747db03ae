#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as the root .clang-format says; prints each file
# that differs and fails when there is one. Fix one with `clang-format -i FILE`. The files are
# checked in parallel, a batch per clang-format run.
set -uo pipefail
cd "$(dirname "$0")/.."
check_batch() {
  local status=0 file
  for file in "$@"; do
    if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
      echo "check-format: $file is not clang-formatted" >&2
      status=1
    fi
  done
  return $status
}
export -f check_batch
git ls-files -z -- '*.cpp' '*.h' | xargs -0 -n 40 -P "$(bash scripts/jobs.sh)" bash -c 'check_batch "$@"' _ || exit 1
