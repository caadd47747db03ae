#!/usr/bin/env bash
# The main job end to end: the local game server over wss:// with the development authority, and
# the desktop host logging in to it for a bounded number of frames. Passes when the host exits
# with 0 after a successful login, a server time close to this machine's clock and a clean quit,
# and the server kept the account in its file and stopped.
#
#   tests/login_smoke.sh PELORIM GAME_SERVER WORK_DIR     (run from the source folder)
set -euo pipefail
host=$1 server=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
log="$work/pelorim.log"

fail() {
  echo "login smoke: $*" >&2
  echo "--- pelorim log" >&2
  cat "$log" >&2 || true
  echo "--- game_server log" >&2
  cat "$work/run/game_server.log" >&2 || true
  exit 1
}

set +e
bash scripts/with_local_server.sh --server "$server" --data "$work" -- \
  "$host" --frames 600 --fixed-delta 0.02 --frame-wait 5 --data "$work" >/dev/null 2>"$log"
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "pelorim exited with $rc"

for line in "[GlobalMgr]StartUp End" "[LoginCtrl]ConnectLogin" "[LoginCtrl]LoginSucceed" \
            "[Pelorim]Server time: " "[Application]OnApplicationQuit"; do
  grep -qF -- "$line" "$log" || fail "no line '$line'"
done
if grep -qF "[LoginCtrl]Login Resp Error" "$log"; then fail "the login was refused"; fi

# The logged server time comes from the server's clock, not from the host's test-time clocks.
server_time=$(sed -n 's/.*\[Pelorim\]Server time: \([0-9]*\).*/\1/p' "$log" | head -n 1)
now=$(date +%s)
[ -n "$server_time" ] || fail "no server time value"
diff=$(( server_time > now ? server_time - now : now - server_time ))
[ "$diff" -lt 600 ] || fail "server time $server_time is $diff s away from $now"

grep -q '"u[0-9]' "$work/accounts.json" 2>/dev/null || fail "the server kept no account"
grep -qF "listening on wss://127.0.0.1:" "$work/run/game_server.log" || fail "no listening line"
grep -qF "stopped" "$work/run/game_server.log" || fail "game_server did not stop cleanly"
echo "login smoke: logged in at server time $server_time and quit cleanly"
