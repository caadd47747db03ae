#!/usr/bin/env bash
# Remakes the codec's reference vectors with the openssl and lz4 command-line tools, so the codec
# is checked against independent implementations and not only against itself. Development key
# and IV only.
set -euo pipefail
cd "$(dirname "$0")"
key=0123456789abcdef
iv=fedcba9876543210
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }

# AES-128-CBC of zero-padded JSON (no PKCS#7 padding: -nopad on input already padded with zeros).
json='{"type":"C2S_add_counter","data":{"name":"cash_out","cnt":1,"type":null}}'
printf '%s' "$json" > aes_plain.json
cp aes_plain.json aes_padded.tmp
len=$(stat -c %s aes_padded.tmp)
truncate -s $(( (len + 15) / 16 * 16 )) aes_padded.tmp
openssl enc -aes-128-cbc -K "$(hex $key)" -iv "$(hex $iv)" -nopad -in aes_padded.tmp -out aes_cipher.bin
rm aes_padded.tmp

# One LZ4 block: the legacy frame format holds a 4-byte magic number and a 4-byte block size
# before the first block, which is dropped here. The frame is kind 1, the plain length as a
# little-endian int32, then the block.
python3 - <<'PY'
import json
rows = [{"id": i, "name": "gift card %d" % i, "amount": 5.0, "currency": "USD"} for i in range(40)]
open("lz4_plain.json", "w").write(json.dumps({"type": "S2C_gift_list", "data": {"gift_list": [{"provider": "paypal", "gifts": rows}]}}, separators=(",", ":")))
PY
lz4 -l -c -q lz4_plain.json | tail -c +9 > lz4_block.tmp
len=$(stat -c %s lz4_plain.json)
{ printf '\001'; printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((len & 255)) $((len >> 8 & 255)) $((len >> 16 & 255)) $((len >> 24 & 255)))"; cat lz4_block.tmp; } > lz4_frame.bin
rm lz4_block.tmp
