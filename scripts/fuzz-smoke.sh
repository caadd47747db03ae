#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz and runs each for about 20 seconds on
# its seed corpus under fuzz/corpus/<target>/ (new inputs go to a scratch folder, not the repo).
# The runs are single-threaded, so they go side by side, as many at once as there are build jobs
# (each stays within libFuzzer's default 2 GiB memory limit, the share a build job has).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
jobs=$(bash scripts/jobs.sh)
# AddressSanitizer only: clang 14 cannot compile C++20 coroutines with the fuzzer instrumentation
# and UndefinedBehaviorSanitizer together ("Cannot represent a difference across sections");
# the test suite's sanitizer build covers undefined behaviour.
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"
# -O1 with line tables is enough for fuzzing and for the crash reports' file and line, and compiles
# much faster than -O2 -g.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DPELORIM_TESTS=OFF -DPELORIM_BENCH=OFF -DPELORIM_FUZZ=ON >/dev/null
targets=()
for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build build/fuzz -j "$(bash scripts/jobs.sh --no-tests)" --target "${targets[@]}"

run_one() {
  local t=$1 scratch
  scratch=$(mktemp -d)
  if "build/fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      "$scratch" "fuzz/corpus/$t" >"build/fuzz/$t.log" 2>&1; then
    echo "fuzz-smoke: $t ran ${seconds}s"
  else
    { echo "fuzz-smoke: $t failed, see build/fuzz/$t.log"; tail -40 "build/fuzz/$t.log"; } >&2
    touch "build/fuzz/$t.failed"
  fi
  rm -rf "$scratch"
}

rm -f build/fuzz/*.failed
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$t" &
done
wait
failed=(build/fuzz/*.failed)
[ -e "${failed[0]}" ] && exit 1
exit 0
