#!/usr/bin/env bash
# build_progress.sh [--what TEXT] [--job-minutes N] <build-dir> <target>...
# Builds the targets in a configured Ninja build directory and says what it is doing, compactly:
# - nothing to build: prints nothing;
# - a fresh build directory: one line first, that this run builds TEXT and, given --job-minutes
#   (the build's length at one job), about how long that takes with this machine's job count;
#   a later build with work to do: one line with the number of steps;
# - progress: on a terminal one status line rewritten in place (as Ninja's own); in a log a line
#   at every tenth of the steps;
# - a failure: the failing step's command and compiler output, then what to do; the exit status is
#   the build's, and the whole output stays in <build-dir>/build-progress.log.
# The job count is the one of scripts/jobs.sh --no-tests, or PELORIM_JOBS when that is set.
set -uo pipefail
what="the targets"
job_minutes=0
while [ $# -gt 0 ]; do
  case "$1" in
    --what) what=$2; shift 2 ;;
    --job-minutes) job_minutes=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || { echo "usage: build_progress.sh [--what TEXT] [--job-minutes N] <build-dir> <target>..." >&2; exit 2; }
dir=$1; shift
jobs=${PELORIM_JOBS:-$(bash "$(dirname "$0")/jobs.sh" --no-tests)}
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "build: PELORIM_JOBS must be a positive number, not '$jobs'" >&2; exit 2; }

fresh=0
[ -s "$dir/.ninja_log" ] || fresh=1
if [ "$fresh" -eq 1 ]; then
  if [ "$job_minutes" -gt 0 ]; then
    minutes=$(( (job_minutes + jobs / 2) / jobs ))
    [ "$minutes" -lt 1 ] && minutes=1
    echo "build: the first run builds $what: about $minutes min with $jobs jobs"
  else
    echo "build: the first run builds $what with $jobs jobs"
  fi
fi
tty=0
[ -t 1 ] && tty=1
width=$(tput cols 2>/dev/null || echo 80)

# The build writes a log; what is shown comes from the log as it grows. (A dry run cannot tell
# whether there is work: with globbed sources it always expects CMake to run again.)
log="$dir/build-progress.log"
: >"$log"
# The build runs in a process group of its own, so that stopping this script (Ctrl-C, a hang-up,
# a kill) stops the build's whole tree with it instead of leaving the compilers running.
NINJA_STATUS="[%f/%t] " setsid cmake --build "$dir" -j "$jobs" --target "$@" >"$log" 2>&1 &
build=$!
shown=
stop_build() {
  trap - INT TERM HUP
  kill -TERM -- "-$build" 2>/dev/null
  wait "$build" 2>/dev/null
  [ -n "$shown" ] && kill "$shown" 2>/dev/null
  [ "$tty" -eq 1 ] && printf '\r\033[K'
  echo "build: stopped; $what is not built" >&2
  exit "$1"
}
trap 'stop_build 130' INT
trap 'stop_build 143' TERM
trap 'stop_build 129' HUP
# The display runs in the background too: the shell runs a trap only once its foreground command
# ends, and `wait` is the one that a signal interrupts at once.
tail -n +1 --pid="$build" -f "$log" 2>/dev/null | awk -v tty="$tty" -v fresh="$fresh" \
  -v what="$what" -v jobs="$jobs" -v width="$width" '
  # The check of globbed source directories runs with every build and is no work to report.
  /Re-checking globbed directories/ { next }
  match($0, /^\[[0-9]+\/[0-9]+\] /) {
    split(substr($0, 2, RLENGTH - 3), n, "/")
    if (!started) {
      started = 1
      if (!fresh) printf "build: building %s: %d steps with %d jobs\n", what, n[2], jobs
    }
    if (tty) {
      line = $0
      if (length(line) > width - 1) line = substr(line, 1, width - 1)
      printf "\r\033[K%s", line
      status = 1
    } else if (n[2] > 0) {
      tenth = int(n[1] * 10 / n[2])
      if (tenth > shown) { shown = tenth; printf "build: %d%% (%d of %d steps)\n", tenth * 10, n[1], n[2] }
    }
    fflush()
  }
  END { if (status) printf "\r\033[K" }' &
shown=$!
wait "$build"
rc=$?
wait "$shown"
trap - INT TERM HUP
if [ "$rc" -ne 0 ]; then
  # The failing steps: each from its FAILED line to the next step or the end of the build.
  if grep -q '^FAILED: ' "$log"; then
    echo "build: failed; the failing step:"
    awk '/^FAILED: /{on=1} on && /^\[[0-9]+\/[0-9]+\] /{on=0} /^ninja: build stopped/{on=0} on' "$log"
  else
    echo "build: failed before any step; its last words:"
    tail -n 20 "$log"
  fi
  echo "build: $what did not build (exit $rc); the whole output is in $log." >&2
  echo "build: fix the error above and run the command again; a broken build directory can be removed (rm -rf $dir) to start afresh." >&2
fi
exit "$rc"
