#!/usr/bin/env bash
# Prints how many parallel build jobs this machine can take: one per core, but no more than one
# per 2 GiB of memory. Every build script takes its job count from here.
#
# The compiles are batches of a target's files (a unity build). A batch of a library's files
# takes up to about 1.5 GB; a batch of test files, the largest, up to about 2.3 GB (with the
# sanitizers, which the clang build compiles in less memory, less). With --tests it prints how
# many of the jobs may compile test batches at once (the build's pool for them): one per 4 GiB,
# which keeps all jobs together within memory (on 23 GiB: 5 x 2.3 GB + 6 x 1.5 GB).
mem_gb=$(awk '/MemTotal/ {print int($2 / 1048576)}' /proc/meminfo)
jobs=$(nproc)
[ $((mem_gb / 2)) -lt "$jobs" ] && jobs=$((mem_gb / 2))
[ "$jobs" -lt 1 ] && jobs=1
if [ "${1:-}" = "--tests" ]; then
  tests=$((mem_gb / 4))
  [ "$tests" -gt "$jobs" ] && tests=$jobs
  [ "$tests" -lt 1 ] && tests=1
  echo "$tests"
else
  echo "$jobs"
fi
