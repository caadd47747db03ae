#!/usr/bin/env bash
# The main job played end to end, twice on one data folder as a returning player runs it: the
# local game server over wss://, and the desktop host booting the game with --play for a bounded
# number of frames. Each run passes when the host exits with 0 after it reached its start (the
# lobby, then a game started from the lobby's play button; or the board of the saved game it
# resumed), played the game to the game-over dialog, took the dialog's next game and came back to
# the lobby by the pause dialog's home button, each within its frame bound and in that order; and
# the new best score reached the server in the uploaded save record (kept in the server's
# database), and the account's login count is the run's number. The second run starts on what the
# first left: its saved game and its account.
#
#   tests/play_smoke.sh PELORIM GAME_SERVER WORK_DIR     (run from the source folder)
set -euo pipefail
host=$1 server=$2 work=$3
frames=900
rm -rf "$work"
mkdir -p "$work"
log="$work/pelorim-first.log"

fail() {
  echo "play smoke: $*" >&2
  echo "--- pelorim log" >&2
  cat "$log" >&2 || true
  echo "--- game_server log" >&2
  cat "$work/run/game_server.log" >&2 || true
  exit 1
}

# What the server's database holds: the first value of the query, or the first "highScore" in the
# players' records for "best".
db_value() {
  python3 - "$work/pelorim.db" "$1" <<'PY'
import re, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
if sys.argv[2] == "best":
    for (data,) in db.execute("SELECT data FROM records ORDER BY name DESC"):
        m = re.search(r'"highScore": *([0-9]+)', data)
        if m:
            print(m.group(1))
            break
else:
    row = db.execute(sys.argv[2]).fetchone()
    print("" if row is None or row[0] is None else row[0])
PY
}

# Runs the host once on the data folder; its log goes to $work/pelorim-RUN.log.
play() {
  log="$work/pelorim-$1.log"
  set +e
  bash scripts/with_local_server.sh --server "$server" --data "$work" -- \
    "$host" --frames "$frames" --fixed-delta 0.02 --frame-wait 5 --data "$work" --play \
    >"$work/tree-$1.txt" 2>"$log"
  rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "run $1: pelorim exited with $rc"

  # Each step: its log line and the frame it must come by. A run opens on the lobby or on the
  # board of a resumed game.
  if grep -qF "[Pelorim]Resumed board at frame " "$log"; then
    start=("Resumed board:320")
  else
    start=("Lobby open:300" "Game started from the lobby:320")
  fi
  steps=("${start[@]}" "Game over dialog:700" "Next game:720" "Pause dialog:740"
         "Back in the lobby:760")
  at=0
  for step in "${steps[@]}"; do
    what=${step%:*} bound=${step##*:}
    line=$(grep -nF -- "[Pelorim]$what at frame " "$log" | head -n 1)
    [ -n "$line" ] || fail "run $1: no step '$what'"
    n=${line%%:*}
    [ "$n" -gt "$at" ] || fail "run $1: '$what' out of order"
    at=$n
    frame=$(echo "$line" | sed -n 's/.* at frame \([0-9]*\).*/\1/p')
    [ "$frame" -le "$bound" ] || fail "run $1: '$what' came at frame $frame (bound $bound)"
  done
  grep -qF "[Application]OnApplicationQuit" "$log" || fail "run $1: no clean quit"
  if grep -qF "[E] " "$log"; then fail "run $1: the log has an error line"; fi

  best=$(db_value best || true)
  [ -n "$best" ] && [ "$best" -ge 40 ] || fail "run $1: the server kept no best score of the game (got '$best')"
  logins=$(db_value "SELECT group_concat(login_count) FROM accounts" || true)
  [ "$logins" = "$2" ] || fail "run $1: the server's login counts are '$logins', not $2"
  echo "play smoke: run $1 from ${start[0]%:*}: game over, next game, lobby again; best score $best on the server"
}

play first 1
play second 2
