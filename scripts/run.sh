#!/usr/bin/env bash
# Builds the game and runs its main job: the local game server on 127.0.0.1 over wss:// (with a
# development certificate authority made in ./pelorim-data on first run), and the desktop host,
# headless, booting the game against it to the lobby, playing a game from the lobby's play button to
# game over and back to the lobby (--play), for ten seconds. A later run opens on the board the
# last one saved and plays it from there. Extra arguments go to the host (pelorim) and win over
# these. The game's log lines are shown as they come (and kept in ./pelorim-data/run/pelorim.log);
# the run ends with a short summary: what was played, the data folder and the server's log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
# The first run builds the game (about 32 minutes of one job: 2 to 4 minutes on 8 to 16 cores);
# scripts/build_progress.sh shows how far it is and, should it fail, the compiler's error. The job
# count is scripts/jobs.sh's, or PELORIM_JOBS.
bash scripts/build_progress.sh --what "the game" --job-minutes 32 build/default pelorim game_server

data=$(pwd)/pelorim-data
game_log=$data/run/pelorim.log
mkdir -p "$data/run"
# The game's log goes on to the terminal and into its file; tee ignores Ctrl-C, so that the game's
# own clean quit on Ctrl-C is still shown and summed up.
set +e
{
  bash scripts/with_local_server.sh --server ./build/default/apps/game_server --data "$data" \
    -- ./build/default/apps/pelorim --data "$data" --play --seconds 10 "$@" 2>&1 1>&3 3>&- |
    (trap '' INT; exec tee "$game_log" >&2) 3>&-
} 3>&1
status=${PIPESTATUS[0]}
set -e

# The play-through's steps as the game logged them.
step() { grep -q -F "[Pelorim]$1 at frame " "$game_log"; }
played=()
if step "Lobby open"; then played+=("the lobby"); fi
if step "Resumed board"; then played+=("a resumed board"); fi
if step "Game started from the lobby"; then played+=("a game from the lobby's play button"); fi
if step "Game over dialog"; then played+=("game over"); fi
if step "Next game"; then played+=("the next game"); fi
if step "Back in the lobby"; then played+=("back in the lobby"); fi
echo
echo "run: summary"
if [ ${#played[@]} -gt 0 ]; then
  summary=$(printf '%s, ' "${played[@]}")
  echo "  played:      ${summary%, }"
else
  echo "  played:      nothing (the game did not reach the lobby or a saved board)"
fi
missed=$(sed -n "s/.*\[Pelorim\]Play-through step '\([^']*\)' not reached.*/\1/p" "$game_log" | head -n 1)
[ -z "$missed" ] || echo "  stopped:     before '$missed' (see the log above)"
if grep -q -F '"PrefsKey_ChessData"' "$data/prefs.json" 2>/dev/null; then
  echo "  next run:    resumes the board saved in $data/prefs.json"
fi
echo "  data folder: $data (start over: rm -rf $data)"
echo "  game log:    $game_log"
echo "  server log:  $data/run/game_server.log"
echo "  exit status: $status"
exit "$status"
