#!/usr/bin/env bash
# The game server program as a newcomer meets it: a full --help on standard output; each wrong
# argument named with what is wrong (exit 2); each start-up failure naming the file or port and
# what to do (exit 1), leaving no file behind; the frame modes it can read said at start; and the
# shipped tables found from any folder.
#
#   tests/server_cli_test.sh GAME_SERVER WORK_DIR     (run from the source folder)
set -uo pipefail
server=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
fail() { echo "server cli: $*" >&2; exit 1; }

# Runs the server with a time bound; its exit status in $rc, its output in $out and $err.
run() {
  timeout 20 "$server" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  out=$(cat "$work/out") err=$(cat "$work/err")
}
expect_in() {  # TEXT WHAT...: each WHAT is in TEXT
  local text=$1 what
  shift
  for what in "$@"; do
    grep -q -F -- "$what" <<<"$text" || fail "no '$what' in: $text"
  done
}
# Nothing made in the folder the server was given.
expect_empty() {
  local left
  left=$(ls -A "$1")
  [ -z "$left" ] || fail "$2 left files behind: $left"
}

# ---- --help ----
run --help
[ "$rc" -eq 0 ] || fail "--help exited with $rc"
[ -z "$err" ] || fail "--help wrote to standard error: $err"
expect_in "$out" --port --tls-cert --tls-key --ws-port --ready-file --database --accounts --tables \
  --gifts-credit-exchange-rate --login-time-limit --max-connections --make-dev-ca --help \
  PELORIM_AES_KEY PELORIM_AES_IV "settings file" "Exit status"
run -h
[ "$rc" -eq 0 ] && [ -n "$out" ] || fail "-h exited with $rc"

# ---- usage errors: each names the argument and what is wrong ----
cases=(
  "--port 70000|--port: '70000' is not a port"
  "--port abc|--port: 'abc' is not a port"
  "--port -1|--port: '-1' is not a port"
  "--ws-port 1x|--ws-port: '1x' is not a port"
  "--port|--port needs a value"
  "--database --port 0|--database needs a value"
  "--tls-cert a.pem|--tls-cert needs --tls-key"
  "--tls-key k.pem|--tls-key needs --tls-cert"
  "--database a.db --accounts b.json|--database and --accounts"
  "--port 1 --ws-port 2|--ws-port is for a ws:// listener besides the wss:// one"
  "--gifts-credit-exchange-rate -5|--gifts-credit-exchange-rate: '-5' is not a number of diamonds"
  "--max-connections 0|--max-connections: '0' is not a count"
  "--login-time-limit soon|--login-time-limit: 'soon' is not a number of seconds"
  "--make-dev-ca d --port 0|--make-dev-ca DIR takes no other option"
  "--frobnicate 1|unknown option '--frobnicate'"
  "stray|unexpected argument 'stray'"
)
mkdir -p "$work/usage"
for c in "${cases[@]}"; do
  args=${c%%|*} want=${c#*|}
  (cd "$work/usage" && timeout 20 "$server" $args >"$work/out" 2>"$work/err")
  rc=$?
  [ "$rc" -eq 2 ] || fail "'$args' exited with $rc, not 2: $(cat "$work/err")"
  expect_in "$(cat "$work/err")" "game_server: $want" "game_server --help"
done
expect_empty "$work/usage" "usage errors"

# ---- start-up failures: named, with what to do, and nothing left behind ----
db="$work/db"
mkdir -p "$db"

# A port in use (held by a listener of this test).
python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True)
time.sleep(30)' >"$work/held-port" &
holder=$!
trap 'kill $holder 2>/dev/null' EXIT
for _ in $(seq 50); do [ -s "$work/held-port" ] && break; sleep 0.1; done
held=$(cat "$work/held-port")
[ -n "$held" ] || fail "the test's listener did not start"
run --database "$db/pelorim.db" --port "$held"
[ "$rc" -eq 1 ] || fail "a port in use exited with $rc"
expect_in "$err" "port $held (--port)" "in use" "--port 0"
expect_empty "$db" "a port in use"
dev="$work/dev-ca"
"$server" --make-dev-ca "$dev" >/dev/null || fail "--make-dev-ca failed"
run --database "$db/pelorim.db" --port 0 --tls-cert "$dev/dev-server-chain.pem" \
  --tls-key "$dev/dev-server-key.pem" --ws-port "$held"
[ "$rc" -eq 1 ] || fail "a ws:// port in use exited with $rc"
expect_in "$err" "port $held (--ws-port)" "--ws-port 0"
expect_empty "$db" "a ws:// port in use"

# A ready file that cannot be written.
run --database "$db/pelorim.db" --ready-file "$work/no-such-folder/port"
[ "$rc" -eq 1 ] || fail "an unwritable ready file exited with $rc"
expect_in "$err" "--ready-file" "$work/no-such-folder/port" "No such file or directory"
[[ "$out" != *"listening on"* ]] || fail "the server said it listens before it failed: $out"
expect_empty "$db" "an unwritable ready file"

# A certificate or key that is missing or not one.
run --database "$db/pelorim.db" --tls-cert "$work/missing-chain.pem" --tls-key "$dev/dev-server-key.pem"
[ "$rc" -eq 1 ] || fail "a missing certificate exited with $rc"
expect_in "$err" "$work/missing-chain.pem" "No such file or directory" "--make-dev-ca"
run --database "$db/pelorim.db" --tls-cert "$dev/dev-server-chain.pem" --tls-key "$dev/dev-ca.pem"
[ "$rc" -eq 1 ] || fail "a certificate as key exited with $rc"
expect_in "$err" "the private key (--tls-key) $dev/dev-ca.pem"
expect_empty "$db" "a bad certificate"

# Tables that cannot be read stop the plain mode at start.
run --database "$db/pelorim.db" --tables "$work/no-tables"
[ "$rc" -eq 1 ] || fail "missing tables exited with $rc"
expect_in "$err" "cannot read the shipped tables" "$work/no-tables" "--tables DIR"
mkdir -p "$work/bad-tables" && echo "{" >"$work/bad-tables/Client_1.json"
run --database "$db/pelorim.db" --tables "$work/bad-tables"
[ "$rc" -eq 1 ] || fail "unreadable tables exited with $rc"
expect_in "$err" "no Client_*.json in $work/bad-tables"
expect_empty "$db" "unreadable tables"

# An earlier version's book imported before a failed start is put back as it was.
echo '{}' >"$db/accounts.json"
run --database "$db/pelorim.db" --port "$held"
[ "$rc" -eq 1 ] || fail "a port in use with a book to import exited with $rc"
[ "$(ls -A "$db")" = "accounts.json" ] || fail "the failed start left $(ls -A "$db")"
rm "$db/accounts.json"

# ---- a start that works: from another folder, saying what frames it can read ----
# Starts the server in the background from $1 with the rest as arguments; waits for its port.
start() {
  local from=$1
  shift
  rm -f "$work/port"
  (cd "$from" && exec "$server" "$@" --ready-file "$work/port") >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  [ -s "$work/port" ] || fail "the server did not start: $(cat "$work/err")"
}
stop() {
  kill -TERM "$pid"
  wait "$pid"
  rc=$?
  out=$(cat "$work/out") err=$(cat "$work/err")
  [ "$rc" -eq 0 ] || fail "the server exited with $rc: $err"
}
mkdir -p "$work/elsewhere"
(unset PELORIM_AES_KEY PELORIM_AES_IV; start "$work/elsewhere" --database "$db/pelorim.db" --port 0; stop
 expect_in "$out" "listening on ws://127.0.0.1:" "frames: text only" "PELORIM_AES_KEY is not set" \
   "PELORIM_AES_IV is not set" "stopped"
 [ -z "$err" ] || fail "the server from another folder complained: $err") || exit 1
[ -f "$db/pelorim.db" ] || fail "the plain mode kept no database"
PELORIM_AES_KEY=DevOnlyAesKey016 PELORIM_AES_IV=short start "$work" --port 0
stop
expect_in "$out" "frames: text only" "PELORIM_AES_IV has 5 characters, not 16"
PELORIM_AES_KEY=DevOnlyAesKey016 PELORIM_AES_IV=DevOnlyAesIv0016 start "$work" --port 0 \
  --tls-cert "$dev/dev-server-chain.pem" --tls-key "$dev/dev-server-key.pem"
stop
expect_in "$out" "listening on wss://127.0.0.1:$(cat "$work/port")/" "frames: text and binary"
echo "server cli: help, ${#cases[@]} usage errors, start-up failures with nothing left behind"
