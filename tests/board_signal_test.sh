#!/usr/bin/env bash
# pelorim_board stopped by SIGTERM or SIGINT while it waits for commands: it ends by that signal
# and its temporary folder is gone, as after the end of its input.
#
#   tests/board_signal_test.sh PELORIM_BOARD WORK_DIR
set -uo pipefail
board=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
fail() { echo "board signal: $*" >&2; exit 1; }
for signal in TERM INT; do
  tmp="$work/tmp-$signal"
  mkdir -p "$tmp"
  mkfifo "$work/in-$signal"
  TMPDIR=$tmp "$board" --seed 1 <"$work/in-$signal" >"$work/out-$signal" 2>&1 &
  pid=$!
  exec 4>"$work/in-$signal"  # the input stays open: the driver waits for commands
  echo state >&4
  for _ in $(seq 100); do grep -q '"ok":true' "$work/out-$signal" && break; sleep 0.1; done
  grep -q '"ok":true' "$work/out-$signal" || fail "$signal: no answer to 'state': $(cat "$work/out-$signal")"
  [ -n "$(ls -A "$tmp")" ] || fail "$signal: the driver made no temporary folder in $tmp"
  kill -"$signal" "$pid"
  wait "$pid"
  rc=$?
  exec 4>&-
  want=$((128 + $(kill -l "$signal")))
  [ "$rc" -eq "$want" ] || fail "$signal: exited with $rc, not $want"
  left=$(ls -A "$tmp")
  [ -z "$left" ] || fail "$signal: left $left in $tmp"
done
echo "board signal: the temporary folder goes on SIGTERM and SIGINT"
