#!/usr/bin/env bash
# Prints how many parallel build jobs this machine can take: one per core, but no more than one
# per 2 GiB of memory. Every build script takes its job count from here.
#
# The compiles are batches of a target's files (a unity build). A batch of a library's files
# takes up to about 1.5 GB; a batch of test files, the largest, up to about 2.3 GB (with the
# sanitizers, which the clang build compiles in less memory, less).
# --tests: how many of the jobs may compile test batches at once (the build's pool for them): one
#   per 4 GiB, which keeps all jobs together within memory (on 23 GiB: 5 x 2.3 GB + 6 x 1.5 GB).
# --no-tests: the jobs of a build without the test programs (the run command's, the fuzz
#   targets'), whose compiles take up to about 1.5 GB: one per core, at most one per 1.6 GiB.
mem_gb=$(awk '/MemTotal/ {print int($2 / 1048576)}' /proc/meminfo)
cores=$(nproc)
jobs=$cores
[ $((mem_gb / 2)) -lt "$jobs" ] && jobs=$((mem_gb / 2))
[ "$jobs" -lt 1 ] && jobs=1
case "${1:-}" in
  --tests)
    tests=$((mem_gb / 4))
    [ "$tests" -gt "$jobs" ] && tests=$jobs
    [ "$tests" -lt 1 ] && tests=1
    echo "$tests" ;;
  --no-tests)
    light=$((mem_gb * 10 / 16))
    [ "$light" -gt "$cores" ] && light=$cores
    [ "$light" -lt 1 ] && light=1
    echo "$light" ;;
  *)
    echo "$jobs" ;;
esac
