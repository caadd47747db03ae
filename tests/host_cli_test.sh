#!/usr/bin/env bash
# The desktop host as a newcomer meets it: a full --help on standard output; each wrong argument
# named with what is wrong (exit 2); settings that cannot be used named with the reason (a missing
# file, JSON with its line and column, a missing trust store) before the game starts (exit 2); a
# run from another folder pointed at the source folder; and a run that never logged in saying so
# at its end (exit 3).
#
#   tests/host_cli_test.sh PELORIM WORK_DIR     (run from the source folder)
set -uo pipefail
host=$1 work=$2
src=$(pwd)
rm -rf "$work"
mkdir -p "$work"
fail() { echo "host cli: $*" >&2; exit 1; }
unset PELORIM_SETTINGS PELORIM_AES_KEY PELORIM_AES_IV PELORIM_WS_ENDPOINTS PELORIM_TRUST_STORE \
  PELORIM_WEAK_NETWORK PELORIM_SIMULATED_CHANNEL_ANSWERS

run() {
  timeout 60 "$host" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  out=$(cat "$work/out") err=$(cat "$work/err")
}
expect_in() {
  local text=$1 what
  shift
  for what in "$@"; do
    grep -q -F -- "$what" <<<"$text" || fail "no '$what' in: $text"
  done
}

# ---- --help ----
run --help
[ "$rc" -eq 0 ] || fail "--help exited with $rc"
[ -z "$err" ] || fail "--help wrote to standard error: $err"
expect_in "$out" --seconds --frames --fixed-delta --frame-wait --data --play --help \
  PELORIM_SETTINGS assets/settings.dev.json '"aesKey"' '"wsEndpoints"' '"trustStore"' \
  PELORIM_AES_KEY PELORIM_AES_IV PELORIM_WS_ENDPOINTS PELORIM_TRUST_STORE PELORIM_WEAK_NETWORK \
  "Exit status"

# ---- usage errors ----
cases=(
  "--seconds abc|--seconds: 'abc' is not a number of seconds"
  "--seconds -2|--seconds: '-2' is not a number of seconds"
  "--frames 1.5|--frames: '1.5' is not a number of frames"
  "--fixed-delta 0|--fixed-delta: '0' is not a frame's length"
  "--frame-wait 5|--frame-wait needs --fixed-delta"
  "--data|--data needs a value"
  "--fly|unknown option '--fly'"
  "stray|unexpected argument 'stray'"
)
for c in "${cases[@]}"; do
  args=${c%%|*} want=${c#*|}
  run $args
  [ "$rc" -eq 2 ] || fail "'$args' exited with $rc, not 2: $err"
  expect_in "$err" "pelorim: $want" "pelorim --help"
done

# ---- settings that cannot be used: said before the game starts ----
PELORIM_SETTINGS=$work/missing.json run --frames 1 --data "$work/data"
[ "$rc" -eq 2 ] || fail "a missing settings file exited with $rc"
expect_in "$err" "cannot read the settings file $work/missing.json: No such file or directory" \
  "PELORIM_SETTINGS names that file"
printf '{\n  "aesKey": "DevOnlyAesKey016",\n  "aesIv" "DevOnlyAesIv0016"\n}\n' >"$work/broken.json"
PELORIM_SETTINGS=$work/broken.json run --frames 1 --data "$work/data"
[ "$rc" -eq 2 ] || fail "a malformed settings file exited with $rc"
expect_in "$err" "$work/broken.json: not valid JSON at line 3, column 28"
[[ "$err" != *DevOnlyAesIv0016* ]] || fail "the error shows a value of the file: $err"
PELORIM_TRUST_STORE=$work/no-ca.pem run --frames 1 --data "$work/data"
[ "$rc" -eq 2 ] || fail "a missing trust store exited with $rc"
expect_in "$err" "cannot read the trust store $work/no-ca.pem (PELORIM_TRUST_STORE): No such file or directory" \
  "--make-dev-ca"
[ ! -e "$work/data" ] || fail "a run that could not start made its data folder"

# ---- from another folder: pointed at the source folder ----
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && timeout 60 "$host" --frames 1 >"$work/out" 2>"$work/err")
rc=$?
[ "$rc" -eq 2 ] || fail "a run from another folder exited with $rc"
expect_in "$(cat "$work/err")" "cannot read the settings file assets/settings.dev.json: No such file" \
  "run pelorim from the source folder" "PELORIM_SETTINGS"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "a run from another folder left files there"

# ---- no server: the run says it never logged in ----
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
PELORIM_WS_ENDPOINTS=ws://127.0.0.1:$port run --frames 30 --fixed-delta 0.02 --data "$work/data"
[ "$rc" -eq 3 ] || fail "a run with no server exited with $rc"
expect_in "$(tail -n 1 <<<"$err")" "pelorim: the game never logged in to the game server (endpoints: ws://127.0.0.1:$port)" \
  PELORIM_WS_ENDPOINTS
expect_in "$err" "[Application]OnApplicationQuit"
echo "host cli: help, ${#cases[@]} usage errors, settings failures, no login said"
