#!/usr/bin/env bash
# The build scripts take their parallel job count from one rule (scripts/jobs.sh), which stays
# within the machine's memory, so no script can start more compilers than the memory holds.
set -uo pipefail
cd "$(dirname "$0")/.."
fail() { echo "build-scripts: $*" >&2; exit 1; }
jobs=$(bash scripts/jobs.sh) || fail "scripts/jobs.sh failed"
[[ "$jobs" =~ ^[0-9]+$ ]] || fail "scripts/jobs.sh printed '$jobs'"
mem_gb=$(awk '/MemTotal/ {print int($2 / 1048576)}' /proc/meminfo)
limit=$(( mem_gb / 2 < $(nproc) ? mem_gb / 2 : $(nproc) ))
[ "$limit" -lt 1 ] && limit=1
[ "$jobs" -ge 1 ] && [ "$jobs" -le "$limit" ] || fail "$jobs jobs, the limit is $limit"
# The test programs' compiles, the largest, share a smaller pool: one per 4 GiB.
tests=$(bash scripts/jobs.sh --tests) || fail "scripts/jobs.sh --tests failed"
[[ "$tests" =~ ^[0-9]+$ ]] || fail "scripts/jobs.sh --tests printed '$tests'"
test_limit=$(( mem_gb / 4 < jobs ? mem_gb / 4 : jobs ))
[ "$test_limit" -lt 1 ] && test_limit=1
[ "$tests" -ge 1 ] && [ "$tests" -le "$test_limit" ] || fail "$tests test jobs, the limit is $test_limit"
# A build without the test programs, whose compiles are smaller: one per 1.6 GiB.
light=$(bash scripts/jobs.sh --no-tests) || fail "scripts/jobs.sh --no-tests failed"
[[ "$light" =~ ^[0-9]+$ ]] || fail "scripts/jobs.sh --no-tests printed '$light'"
light_limit=$(( mem_gb * 10 / 16 < $(nproc) ? mem_gb * 10 / 16 : $(nproc) ))
[ "$light_limit" -lt 1 ] && light_limit=1
[ "$light" -ge 1 ] && [ "$light" -le "$light_limit" ] || fail "$light jobs without tests, the limit is $light_limit"
for script in scripts/*.sh; do
  [ "$script" = scripts/jobs.sh ] && continue
  if grep -n 'nproc' "$script"; then fail "$script counts cores itself; use scripts/jobs.sh"; fi
  if grep -q -- '--build' "$script" && ! grep -q 'scripts/jobs.sh' "$script"; then
    fail "$script builds without scripts/jobs.sh"
  fi
done
# The format check on a machine without clang-format says so, rather than failing every file.
nobin=$(mktemp -d)
trap 'rm -rf "$nobin"' EXIT
ln -s "$(command -v dirname)" "$nobin/dirname"
out=$(PATH=$nobin "$BASH" scripts/check-format.sh 2>&1) && fail "check-format passed without clang-format"
grep -q "clang-format is not installed" <<<"$out" || fail "check-format without clang-format said: $out"
if grep -q "is not clang-formatted" <<<"$out"; then fail "check-format blamed the files: $out"; fi
echo "build-scripts: one job-count rule ($jobs jobs)"
