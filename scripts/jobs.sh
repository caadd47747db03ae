#!/usr/bin/env bash
# Prints how many parallel build jobs this machine can take: one per core, but no more than one
# per 2 GiB of memory, since a few translation units (the WebSocket transport and the test
# servers) need about 3 GB each to compile. Every build script takes its job count from here.
mem_gb=$(awk '/MemTotal/ {print int($2 / 1048576)}' /proc/meminfo)
jobs=$(nproc)
[ $((mem_gb / 2)) -lt "$jobs" ] && jobs=$((mem_gb / 2))
[ "$jobs" -lt 1 ] && jobs=1
echo "$jobs"
