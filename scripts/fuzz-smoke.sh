#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz and runs each for about 20 seconds on
# its seed corpus under fuzz/corpus/<target>/ (new inputs go to a scratch folder, not the repo).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
# AddressSanitizer only: clang 14 cannot compile C++20 coroutines with the fuzzer instrumentation
# and UndefinedBehaviorSanitizer together ("Cannot represent a difference across sections");
# the test suite's sanitizer build covers undefined behaviour.
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DPELORIM_TESTS=OFF -DPELORIM_BENCH=OFF >/dev/null
targets=()
for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build build/fuzz -j "$(bash scripts/jobs.sh)" --target "${targets[@]}"
status=0
for t in "${targets[@]}"; do
  scratch=$(mktemp -d)
  echo "fuzz-smoke: $t for ${seconds}s"
  if ! "build/fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      "$scratch" "fuzz/corpus/$t" >"build/fuzz/$t.log" 2>&1; then
    echo "fuzz-smoke: $t failed, see build/fuzz/$t.log" >&2
    tail -40 "build/fuzz/$t.log" >&2
    status=1
  fi
  rm -rf "$scratch"
done
exit $status
