#!/usr/bin/env bash
# Runs a command against the local game server on 127.0.0.1, over wss:// (the text frame mode) or,
# with --ws, over ws:// (the binary frame mode).
#
#   scripts/with_local_server.sh [--ws] --server PATH --data DIR -- COMMAND [ARGS...]
#
# Makes the development certificate authority in DIR/dev-ca on first use (wss:// only), starts the
# server on a free port with its accounts and ledgers in the database DIR/pelorim.db (an
# accounts.json left in DIR by an earlier version is imported into it once) and the development
# AES key and IV of assets/settings.dev.json, writes the client's settings (that endpoint, the
# development authority as trust store, the same key and IV) to DIR/run/settings.json, runs
# COMMAND with PELORIM_SETTINGS naming that file, and stops the server however the command ends.
# The server's output goes to DIR/run/game_server.log. Exits with the command's status. Run from
# the source folder (COMMAND runs in the current folder; pelorim reads assets/ there).
set -euo pipefail

server_bin="" data="" scheme=wss
while [ $# -gt 0 ]; do
  case "$1" in
    --ws) scheme=ws; shift ;;
    --server) server_bin=$2; shift 2 ;;
    --data) data=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "with_local_server: unknown option $1" >&2; exit 2 ;;
  esac
done
if [ -z "$server_bin" ] || [ -z "$data" ] || [ $# -eq 0 ]; then
  echo "usage: with_local_server.sh [--ws] --server PATH --data DIR -- COMMAND [ARGS...]" >&2
  exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
dev_value() {
  sed -n "s/.*\"$1\": *\"\\([^\"]*\\)\".*/\\1/p" "$root/assets/settings.dev.json" | head -n 1
}
aes_key=$(dev_value aesKey)
aes_iv=$(dev_value aesIv)

mkdir -p "$data/run"
data=$(cd "$data" && pwd)
run="$data/run"
rm -f "$run/port"
tls=() trust=""
if [ "$scheme" = wss ]; then
  "$server_bin" --make-dev-ca "$data/dev-ca" >/dev/null
  tls=(--tls-cert "$data/dev-ca/dev-server-chain.pem" --tls-key "$data/dev-ca/dev-server-key.pem")
  trust="$data/dev-ca/dev-ca.pem"
fi

PELORIM_AES_KEY=$aes_key PELORIM_AES_IV=$aes_iv "$server_bin" --port 0 "${tls[@]}" \
  --database "$data/pelorim.db" --ready-file "$run/port" >"$run/game_server.log" 2>&1 &
server_pid=$!
stop_server() {
  if kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$server_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$server_pid" 2>/dev/null || true
  fi
  wait "$server_pid" 2>/dev/null || true
}
trap stop_server EXIT

for _ in $(seq 100); do
  [ -s "$run/port" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "with_local_server: game_server did not start:" >&2
    cat "$run/game_server.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$run/port" ]; then
  echo "with_local_server: game_server did not report its port" >&2
  exit 1
fi
port=$(cat "$run/port")

cat >"$run/settings.json" <<JSON
{
  "_comment": "Written by scripts/with_local_server.sh for the local game server; development values only.",
  "aesKey": "$aes_key",
  "aesIv": "$aes_iv",
  "wsEndpoints": ["$scheme://127.0.0.1:$port"],
  "trustStore": "$trust",
  "weakNetwork": false
}
JSON

set +e
PELORIM_SETTINGS="$run/settings.json" "$@"
status=$?
set -e
exit "$status"
