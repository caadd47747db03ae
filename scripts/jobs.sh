#!/usr/bin/env bash
# Prints how many parallel build jobs this machine can take: one per core, but no more than one
# per 2 GiB of memory: most compiles take well under 1 GB, the largest (the TLS set-up of the local
# server's connection) about 1.4 GB in the default build and 2.1 GB in the sanitizer build. Every
# build script takes its job count from here.
mem_gb=$(awk '/MemTotal/ {print int($2 / 1048576)}' /proc/meminfo)
jobs=$(nproc)
[ $((mem_gb / 2)) -lt "$jobs" ] && jobs=$((mem_gb / 2))
[ "$jobs" -lt 1 ] && jobs=1
echo "$jobs"
