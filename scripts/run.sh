#!/usr/bin/env bash
# Builds the game and runs its main job: the local game server on 127.0.0.1 over wss:// (with a
# development certificate authority made in ./pelorim-data on first run), and the desktop host,
# headless, booting the game against it to the lobby, playing a game from the lobby's play button to
# game over and back to the lobby (--play), for ten seconds. Extra arguments go to the host
# (pelorim) and win over these.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
# The first run builds the game (about 32 minutes of one job: 2 to 4 minutes on 8 to 16 cores);
# scripts/build_progress.sh shows how far it is and, should it fail, the compiler's error. The job
# count is scripts/jobs.sh's, or PELORIM_JOBS.
bash scripts/build_progress.sh --what "the game" --job-minutes 32 build/default pelorim game_server
exec bash scripts/with_local_server.sh --server ./build/default/apps/game_server --data pelorim-data \
  -- ./build/default/apps/pelorim --data pelorim-data --play --seconds 10 "$@"
