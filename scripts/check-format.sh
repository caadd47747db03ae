#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as the root .clang-format says; prints each file
# that differs and fails when there is one. Fix one with `clang-format -i FILE`. The files are
# checked in parallel, a batch per clang-format run. Without clang-format it says so and fails
# (scripts/setup.sh installs it); an error of clang-format itself is shown as it came.
set -uo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
  echo "check-format: clang-format is not installed: run scripts/setup.sh as root, or apt-get install clang-format" >&2
  exit 1
fi
check_batch() {
  local status=0 file out
  for file in "$@"; do
    if ! out=$(clang-format --dry-run --Werror "$file" 2>&1); then
      if grep -q -- '-Wclang-format-violations' <<<"$out"; then
        echo "check-format: $file is not clang-formatted" >&2
      else
        echo "check-format: clang-format failed on $file:" >&2
        echo "$out" >&2
      fi
      status=1
    fi
  done
  return $status
}
export -f check_batch
git ls-files -z -- '*.cpp' '*.h' | xargs -0 -n 40 -P "$(bash scripts/jobs.sh)" bash -c 'check_batch "$@"' _ || exit 1
