#!/usr/bin/env bash
# The regression records: two arena wars on each shipped map, played again by dravik-arena --replay
# with every digest compared, so that a change to the rules that alters how any of them plays out
# fails here at once. Then the lines and exit status of the check itself for records that cannot be
# read, are damaged or of another version, or whose war differs, and the names of the records
# --record keeps.
#
# The records were made in the runnable folder with
#   dravik-arena --matches=1 --red=computer --blue=greedy --day-limit=40 --seed=1 --record=DIR MAP
#   dravik-arena --matches=1 --red=random --blue=computer --day-limit=40 --seed=2 --record=DIR MAP
# for each shipped map. They change only on purpose, with the reason in the commit message.
set -euo pipefail
arena=$1
records="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cd "$records"
out="$("$arena" --replay *.dvr)" || { echo "$out"; fail "a regression record does not agree"; }
echo "$out"
[ "$(grep -c ', every turn agrees$' <<<"$out")" -eq "$(ls *.dvr | wc -l)" ] || fail "not one line per record"
grep -qx 'MicroZem-m1-s1.dvr: red won on day 21, 1254 commands, every turn agrees' <<<"$out" ||
  fail "the MicroZem war's line"
grep -qx 'Kingdoms-m1-s1.dvr: undecided after day 40, 15492 commands, every turn agrees' <<<"$out" ||
  fail "the Kingdoms war's line"

# Files the check refuses: each gets its line, and the run exits 1.
cd "$scratch"
good="$records/MicroZem-m1-s1.dvr"
size=$(stat -c %s "$good")
head -c 1000 "$good" >cut.dvr
cp "$good" flipped.dvr && printf '\x55' | dd of=flipped.dvr bs=1 seek=3000 conv=notrunc status=none
cp "$good" version.dvr && printf '\x02' | dd of=version.dvr bs=1 seek=4 conv=notrunc status=none
printf 'not a record at all' >text.dvr
# A war that differs: a digest of the record changed, and the checksum made right again, as only a
# faulty game would write it. The first EndTurn is the first byte 0x07 after the start.
python3 - "$good" differs.dvr <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
def fnv(b):
    h = 14695981039346656037
    for x in b:
        h = ((h ^ x) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h
# Find the start block: skip the head, version text, map path, map, settings, commanders.
at = 10
at += 1 + data[at]
at += 2 + struct.unpack_from("<H", data, at)[0]
at += 4 + struct.unpack_from("<I", data, at)[0]
at += 4 + 1 + 4
at += 1 + data[at]
at += 1 + data[at]
at += 4 + struct.unpack_from("<I", data, at)[0]
at += 4 + 7 * 4 + 4
# The commands of red's first turn: select x y (3 bytes), buy kind (2), and so on up to the EndTurn.
while data[at] != 0x07:
    code = data[at] & 0x0F
    at += 1
    args = {0: 2, 4: 2, 6: 1, 10: 1}.get(code, 0)
    for _ in range(args):
        while data[at] & 0x80:
            at += 1
        at += 1
data[at + 1] ^= 1
struct.pack_into("<Q", data, len(data) - 8, fnv(data[:-8]))
open(sys.argv[2], "wb").write(data)
PY
set +e
lines="$("$arena" --replay missing.dvr cut.dvr flipped.dvr version.dvr text.dvr differs.dvr)"
status=$?
set -e
echo "$lines"
[ "$status" -eq 1 ] || fail "refused and differing records exit with $status, not 1"
expected="missing.dvr: cannot be read: No such file or directory
cut.dvr: cut short: 1000 of its $size bytes
flipped.dvr: damaged: its checksum does not match
version.dvr: a record of format version 2; this game reads version 1
text.dvr: not a Dravik record
differs.dvr: the war differs from the record at the end of red's turn on day 1 (recorded: red won on day 21)"
[ "$lines" = "$expected" ] || fail "the lines differ from:
$expected"
# A path or a name that reaches the terminal from a file never carries a control character: a file
# named with an escape and a newline is named with a '?' for each, and a record whose map path holds
# an escape is refused.
odd=$'odd\e]0;taken\a\nname.dvr'
cp "$good" "$odd"
python3 - "$good" escape.dvr <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
def fnv(b):
    h = 14695981039346656037
    for x in b:
        h = ((h ^ x) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h
# The map path follows the version text: "maps/MicroZem.zem" becomes "maps/\x1b[2JoZem.zem".
at = 10
at += 1 + data[at]
assert data[at + 2:at + 2 + 7] == b"maps/Mi"
data[at + 2 + 5:at + 2 + 9] = b"\x1b[2J"
struct.pack_into("<Q", data, len(data) - 8, fnv(data[:-8]))
open(sys.argv[2], "wb").write(data)
PY
set +e
lines="$("$arena" --replay "$odd" escape.dvr)"
set -e
echo "$lines"
[ "$lines" = "odd?]0;taken??name.dvr: red won on day 21, 1254 commands, every turn agrees
escape.dvr: damaged: its map path is not printable text" ] || fail "a file's name or path reached the terminal as it is"
"$arena" --replay "$good" >/dev/null || fail "one record that agrees exits with $?"
if "$arena" --replay differs.dvr >/dev/null; then fail "a record that differs exits with 0"; fi

# --record keeps one file per war, named by map, match and seed, each one that agrees.
cd "$(dirname "$arena")"
"$arena" --matches=2 --seed=5 --day-limit=3 --record="$scratch/kept" maps/MicroZem.zem >/dev/null 2>&1
[ "$(cd "$scratch/kept" && ls)" = "MicroZem-m1-s5.dvr
MicroZem-m2-s5.dvr" ] || fail "--record named its files $(ls "$scratch/kept")"
"$arena" --replay "$scratch"/kept/*.dvr >/dev/null || fail "a record --record kept does not agree"
echo "records: the regression wars agree, refusals and differences are told, --record names its files"
