#!/usr/bin/env bash
# The whole client end to end: the local game server over wss:// with the development authority
# (the text frame mode), or with "ws" over ws:// (the binary frame mode, in which the server names
# no settings file and the game runs on its shipped tables), and the desktop host booting the
# game for a bounded number of frames. Passes when the host exits with 0 after the start-up stage
# reached the lobby stage within the frame bound, logged in, with the save record and all
# configuration tables loaded and the board world made, then quit cleanly; and the server said it
# reads that frame mode, kept the account in its database and stopped.
#
#   tests/game_smoke.sh PELORIM GAME_SERVER WORK_DIR [wss|ws]     (run from the source folder)
set -euo pipefail
host=$1 server=$2 work=$3 scheme=${4:-wss}
mode=()
[ "$scheme" = ws ] && mode=(--ws)
frames=600
lobby_bound=300
rm -rf "$work"
mkdir -p "$work"
log="$work/pelorim.log"
tree="$work/tree.txt"

fail() {
  echo "game smoke: $*" >&2
  echo "--- pelorim log" >&2
  cat "$log" >&2 || true
  echo "--- game_server log" >&2
  cat "$work/run/game_server.log" >&2 || true
  exit 1
}

set +e
bash scripts/with_local_server.sh "${mode[@]}" --server "$server" --data "$work" -- \
  "$host" --frames "$frames" --fixed-delta 0.02 --frame-wait 5 --data "$work" >"$tree" 2>"$log"
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "pelorim exited with $rc"

# The start-up in its order: entry, application, managers, stage 0 and its steps, the lobby.
expected=("[MainLauncher]SceneMain" "[AppMain]Main Time: " "[Application]Init pel"
          "[Application]Enable pel" "[GlobalMgr]StartUp End" "[Application]StartUpGameMain"
          "[MainScene]Start Up App Process" "[MainScene]Init Assets" "[LoginCtrl]ConnectLogin"
          "[LoginCtrl]LoginSucceed" "[ConfigMgr]Client Config Total Count:27"
          "[ConfigMgr]Client Config Parse End" "[ModuleMgr]AllModuleStartGame"
          "[MainScene]ShowScene" "[Pelorim]Lobby stage at frame " "[Application]OnApplicationQuit")
at=0
for line in "${expected[@]}"; do
  n=$(grep -nF -- "$line" "$log" | head -n 1 | cut -d: -f1 || true)
  [ -n "$n" ] || fail "no line '$line'"
  [ "$n" -gt "$at" ] || fail "'$line' out of order"
  at=$n
done
for bad in "[LoginCtrl]Login Resp Error" "Config Parse Failed" "[E] "; do
  if grep -qF -- "$bad" "$log"; then fail "the log has '$bad'"; fi
done

lobby_frame=$(sed -n 's/.*\[Pelorim\]Lobby stage at frame \([0-9]*\).*/\1/p' "$log" | head -n 1)
[ "$lobby_frame" -le "$lobby_bound" ] || fail "the lobby stage came at frame $lobby_frame (bound $lobby_bound)"
grep -qF "[GpWorld]" "$tree" || fail "no board world in the object tree"

accounts=$(python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT count(*) FROM accounts WHERE uid LIKE '"'u%'"'").fetchone()[0])' "$work/pelorim.db" 2>/dev/null || true)
[ "${accounts:-0}" -ge 1 ] || fail "the server kept no account"
grep -qF "listening on $scheme://127.0.0.1:" "$work/run/game_server.log" || fail "no listening line"
grep -qF "frames: text and binary" "$work/run/game_server.log" || fail "no frames line"
if [ "$scheme" = ws ]; then
  grep -qF "[LoginObsoleteConfig]Login to the server and cancel the offline login" "$log" ||
    fail "the login did not run in the binary frame mode"
fi
grep -qF "stopped" "$work/run/game_server.log" || fail "game_server did not stop cleanly"
echo "game smoke ($scheme://): the lobby stage at frame $lobby_frame, then a clean quit"
