#!/usr/bin/env bash
# The main job played end to end: the local game server over wss://, and the desktop host booting
# the game with --play for a bounded number of frames. Passes when the host exits with 0 after it
# reached the lobby, started a game from the lobby's play button, played it to the game-over
# dialog, took the dialog's next game and came back to the lobby by the pause dialog's home
# button, each within its frame bound and in that order; and the new best score reached the
# server in the uploaded save record (kept in the server's account file).
#
#   tests/play_smoke.sh PELORIM GAME_SERVER WORK_DIR     (run from the source folder)
set -euo pipefail
host=$1 server=$2 work=$3
frames=900
rm -rf "$work"
mkdir -p "$work"
log="$work/pelorim.log"

fail() {
  echo "play smoke: $*" >&2
  echo "--- pelorim log" >&2
  cat "$log" >&2 || true
  echo "--- game_server log" >&2
  cat "$work/run/game_server.log" >&2 || true
  exit 1
}

set +e
bash scripts/with_local_server.sh --server "$server" --data "$work" -- \
  "$host" --frames "$frames" --fixed-delta 0.02 --frame-wait 5 --data "$work" --play \
  >"$work/tree.txt" 2>"$log"
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "pelorim exited with $rc"

# Each step: its log line and the frame it must come by.
steps=("Lobby open:300" "Game started from the lobby:320" "Game over dialog:700"
       "Next game:720" "Pause dialog:740" "Back in the lobby:760")
at=0
for step in "${steps[@]}"; do
  what=${step%:*} bound=${step##*:}
  line=$(grep -nF -- "[Pelorim]$what at frame " "$log" | head -n 1)
  [ -n "$line" ] || fail "no step '$what'"
  n=${line%%:*}
  [ "$n" -gt "$at" ] || fail "'$what' out of order"
  at=$n
  frame=$(echo "$line" | sed -n 's/.* at frame \([0-9]*\).*/\1/p')
  [ "$frame" -le "$bound" ] || fail "'$what' came at frame $frame (bound $bound)"
done
grep -qF "[Application]OnApplicationQuit" "$log" || fail "no clean quit"
if grep -qF "[E] " "$log"; then fail "the log has an error line"; fi

best=$(grep -o '"highScore": *[0-9]*' "$work/accounts.json" 2>/dev/null | head -n 1 | grep -o '[0-9]*$' || true)
[ -n "$best" ] && [ "$best" -ge 40 ] || fail "the server kept no best score of the game (got '$best')"
echo "play smoke: lobby, game, game over, next game, lobby again; best score $best on the server"
