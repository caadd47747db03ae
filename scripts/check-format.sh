#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as the root .clang-format says; prints each file
# that differs and fails when there is one. Fix one with `clang-format -i FILE`.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
while IFS= read -r -d '' file; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "check-format: $file is not clang-formatted" >&2
    status=1
  fi
done < <(git ls-files -z -- '*.cpp' '*.h')
exit $status
