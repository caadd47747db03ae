#!/usr/bin/env bash
# The run command's build step (scripts/build_progress.sh) on a tiny project of its own: a fresh
# build says what it builds and how long, shows compact progress in a log and ends quietly; a
# second run with nothing to build prints nothing; a build that fails shows the compiler's error
# and what to do; stopping it stops the build. The game itself, configured twice, rewrites nothing
# its build reads.
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
fail() { echo "build-progress: $*" >&2; exit 1; }
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work/src"
{
  echo 'cmake_minimum_required(VERSION 3.20)'
  echo 'project(tiny CXX)'
  echo 'file(GLOB parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/part*.cpp)'
  echo 'add_executable(tiny main.cpp ${parts})'
} >"$work/src/CMakeLists.txt"
echo 'int main() { return 0; }' >"$work/src/main.cpp"
for i in $(seq 1 20); do echo "int part$i() { return $i; }" >"$work/src/part$i.cpp"; done
cmake -S "$work/src" -B "$work/build" -G Ninja >/dev/null || fail "the tiny project does not configure"

build() { PELORIM_JOBS=2 bash "$repo/scripts/build_progress.sh" --what "the tiny game" --job-minutes 6 "$work/build" tiny >"$work/out" 2>&1; }

build || { cat "$work/out"; fail "a fresh build failed"; }
grep -q '^build: the first run builds the tiny game: about 3 min with 2 jobs$' "$work/out" ||
  { cat "$work/out"; fail "a fresh build does not say what it builds and how long"; }
grep -q '^build: 100% ' "$work/out" || { cat "$work/out"; fail "no progress shown"; }
lines=$(wc -l <"$work/out")
[ "$lines" -le 11 ] || { cat "$work/out"; fail "$lines lines: not compact (one a tenth at most)"; }
grep -q 'part7' "$work/out" && { cat "$work/out"; fail "the steps themselves are shown"; }

build || fail "a build with nothing to do failed"
[ ! -s "$work/out" ] || { cat "$work/out"; fail "a build with nothing to do is not quiet"; }

echo 'int part7() { return no_such_name_in_part7; }' >"$work/src/part7.cpp"
build && { cat "$work/out"; fail "a broken source built"; }
grep -q 'no_such_name_in_part7' "$work/out" || { cat "$work/out"; fail "the compiler's error is not shown"; }
grep -q '^build: building the tiny game: [0-9]* steps with 2 jobs$' "$work/out" ||
  { cat "$work/out"; fail "a rebuild does not say what it builds"; }
grep -q 'fix the error above' "$work/out" || { cat "$work/out"; fail "no word on what to do"; }

# Stopping the run command stops its build: nothing of the build's tree is left running.
printf 'echo started >"%s/slow.started"\nsleep 60\n' "$work" >"$work/src/slow.sh"
echo 'add_custom_target(slow COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/slow.sh)' >>"$work/src/CMakeLists.txt"
for signal in TERM HUP; do
  rm -f "$work/slow.started"
  PELORIM_JOBS=1 bash "$repo/scripts/build_progress.sh" "$work/build" slow >"$work/out" 2>&1 &
  runner=$!
  for _ in $(seq 1 300); do [ -e "$work/slow.started" ] && break; sleep 0.1; done
  [ -e "$work/slow.started" ] || { kill "$runner"; cat "$work/out"; fail "the slow step never started"; }
  kill -"$signal" "$runner"
  wait "$runner" && fail "a build stopped by SIG$signal reported success"
  for _ in $(seq 1 50); do pgrep -f "$work/src/slow.sh" >/dev/null || break; sleep 0.1; done
  if pgrep -f "$work/src/slow.sh" >/dev/null; then
    pkill -f "$work/src/slow.sh"
    fail "SIG$signal stopped the run command but left its build running"
  fi
done

# The run command configures the game before every build: configuring again with nothing new
# rewrites none of the files the build reads, so a later run has nothing to build.
cmake -S "$repo" -B "$work/game" -G Ninja >/dev/null 2>&1 || fail "the game does not configure"
touch "$work/stamp"
cmake -S "$repo" -B "$work/game" >/dev/null 2>&1 || fail "the game does not configure again"
# CMake's own files (the cache, the build file and its bookkeeping) are rewritten every time.
rewritten=$(find "$work/game" -type f -newer "$work/stamp" ! -path '*/CMakeFiles/*' \
  ! -name CMakeCache.txt ! -name build.ninja ! -name compile_commands.json ! -name '*.cmake')
[ -z "$rewritten" ] || fail "configuring again rewrote what the build reads: $rewritten"

grep -q 'scripts/build_progress.sh' scripts/run.sh || fail "scripts/run.sh builds without build_progress.sh"
echo "build-progress: fresh, quiet, failing and stopped builds say what they do"
