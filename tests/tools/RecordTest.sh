#!/usr/bin/env bash
# RecordTest.sh RECORDER WORKDIR: checks pelgrim-record from the outside.
set -u
rec=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# Bad options and unreadable images: a message naming the program, a non-zero exit.
expect_error() {
  local out
  out=$("$rec" "$@" 2>&1 >/dev/null)
  local rc=$?
  [[ $rc -ne 0 ]] || fail "exit 0 for: $*"
  [[ $rc -lt 128 ]] || fail "crashed ($rc) for: $*"
  [[ $out == *pelgrim-record:* ]] || fail "no message for: $* (got: $out)"
}
expect_error --frames 0
expect_error --frames
expect_error --frames 12x
expect_error --size 0x10
expect_error --size 7681x10
expect_error --size 1280
expect_error --seed -1
expect_error --every 0 --out "$dir/x"
expect_error --mana -3
expect_error --mana 4
expect_error --scale 0
expect_error --scale 5
expect_error --frames=
expect_error --help=1
expect_error --bogus 1
expect_error stray
expect_error --desktop "$dir/missing.png"
echo "not a picture" >"$dir/text.png"
expect_error --desktop "$dir/text.png"
expect_error --gif "$dir/no/such/dir/a.gif" --frames 2
"$rec" --size 320x240 --frames 1 --out "$dir/tiny" >/dev/null || fail "tiny run"
convert -size 7681x2 xc:gray "$dir/wide.png" 2>/dev/null && expect_error --desktop "$dir/wide.png"
# A small desktop is a small screen, as in a preview.
convert "$dir/tiny/frame000000.png" -scale 50% "$dir/small.png" 2>/dev/null &&
  { "$rec" --desktop "$dir/small.png" --frames 3 | grep -q "^frames 3 at 160x120" ||
    fail "a 160x120 desktop is not played at its size"; }
"$rec" --help | grep -q -- "--desktop" || fail "--help shows no usage"
"$rec" --version | grep -q "^pelgrim-record [0-9]" || fail "--version shows no version"
# Values after '=' or as the next argument alike.
"$rec" --size=32x24 --frames=2 --out="$dir/eq" >/dev/null || fail "--opt=value form"
[[ $(ls "$dir/eq" | wc -l) -eq 2 ]] || fail "--frames=2 --out=DIR wrote $(ls "$dir/eq" | wc -l) frames"

# The same seed gives the same frames bit for bit; another seed others.
"$rec" --size 640x480 --frames 60 --seed 9 --gif "$dir/a.gif" --out "$dir/a" --every 20 >"$dir/a.txt" || fail "run a"
"$rec" --size 640x480 --frames 60 --seed 9 --gif "$dir/b.gif" --out "$dir/b" --every 20 >/dev/null || fail "run b"
"$rec" --size 640x480 --frames 60 --seed 10 --gif "$dir/c.gif" >/dev/null || fail "run c"
cmp -s "$dir/a.gif" "$dir/b.gif" || fail "same seed, different GIF"
cmp -s "$dir/a.gif" "$dir/c.gif" && fail "other seed, same GIF"
[[ $(ls "$dir/a" | wc -l) -eq 3 ]] || fail "expected 3 PNG frames, got $(ls "$dir/a" | wc -l)"
for f in "$dir"/a/*.png; do
  cmp -s "$f" "$dir/b/$(basename "$f")" || fail "same seed, different $(basename "$f")"
done
head -c 6 "$dir/a.gif" | grep -q GIF89a || fail "not a GIF89a file"
grep -q "^frames 60 at 640x480" "$dir/a.txt" || fail "summary: $(cat "$dir/a.txt")"
grep -q "peak records" "$dir/a.txt" || fail "summary without peak records"

# A desktop image of its own: one of the frames, at its size and scaled.
"$rec" --desktop "$dir/a/frame000020.png" --frames 10 >"$dir/d.txt" || fail "desktop run"
grep -q "^frames 10 at 640x480" "$dir/d.txt" || fail "desktop size not taken: $(cat "$dir/d.txt")"
"$rec" --desktop "$dir/a/frame000020.png" --size 800x600 --frames 10 --out "$dir/e" >"$dir/e.txt" || fail "scaled run"
grep -q "^frames 10 at 800x600" "$dir/e.txt" || fail "scaled size not taken"

# At scale 2 the same game, each of its pixels a 2x2 block, over the desktop
# that is this one's enlargement (scripts/pictures.sh makes the README's 4K
# crop so).
convert "$dir/a/frame000000.png" -define png:color-type=2 "$dir/a0.png" 2>/dev/null || fail "a0"
convert "$dir/a0.png" -sample 200% "$dir/big.png" 2>/dev/null || fail "desktop at 200%"
"$rec" --desktop "$dir/a0.png" --frames 41 --seed 9 --out "$dir/s1" --every 40 >/dev/null || fail "s1"
"$rec" --desktop "$dir/big.png" --frames 41 --seed 9 --scale 2 --out "$dir/s2" --every 40 \
  >"$dir/s2.txt" || fail "scale 2 run"
grep -q "^frames 41 at 1280x960, scale 2," "$dir/s2.txt" || fail "summary: $(cat "$dir/s2.txt")"
convert "$dir/s1/frame000040.png" -sample 200% "$dir/s1x2.png" 2>/dev/null
[[ $(compare -metric AE "$dir/s1x2.png" "$dir/s2/frame000040.png" null: 2>&1) == 0 ]] ||
  fail "the frame at scale 2 is not the one at scale 1 enlarged"

# Images beyond the largest screen are refused from their header: a small file
# claiming 16384x16384 (a gigabyte of pixels) under a memory limit far below
# that ends with a message, not with an allocation failure.
make_png() {  # FILE W H: all black, 1 bit a pixel, a few kilobytes
  python3 - "$@" <<'PY'
import struct, sys, zlib
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
z = zlib.compressobj(9)
row = bytes(1 + (w + 7) // 8)
idat = b"".join(z.compress(row) for _ in range(h)) + z.flush()
with open(path, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 1, 0, 0, 0, 0))
            + chunk(b"IDAT", idat) + chunk(b"IEND", b""))
PY
}
# AddressSanitizer reserves terabytes of address space for itself, which no
# such limit leaves room for: its build runs the same checks without one.
if [[ -n ${PG_SANITIZED:-} ]]; then
  limited() { "$rec" "$@"; }
else
  limited() { (ulimit -v 400000 && "$rec" "$@"); }
fi
make_png "$dir/huge.png" 16384 16384
for size in "" "--size 640x480"; do
  out=$(limited --desktop "$dir/huge.png" $size --frames 1 2>&1 >/dev/null)
  rc=$?
  [[ $rc -eq 1 && $out == *"16384x16384 is outside 1x1 to 7680x4320"* ]] ||
    fail "16384x16384 image ${size:-at its size}: exit $rc, output: $out"
done
limited --size 640x480 --frames 1 >/dev/null || fail "a plain run under the memory limit"
make_png "$dir/wide.png" 7681 240
make_png "$dir/tall.png" 320 4321
expect_error --desktop "$dir/wide.png" --size 640x480 --frames 1
expect_error --desktop "$dir/tall.png" --size 640x480 --frames 1
make_png "$dir/widest.png" 7680 240
"$rec" --desktop "$dir/widest.png" --frames 1 >"$dir/w.txt" || fail "7680x240 image refused"
grep -q "^frames 1 at 7680x240" "$dir/w.txt" || fail "widest image: $(cat "$dir/w.txt")"

if [[ $fails -ne 0 ]]; then
  echo "$fails check(s) failed"
  exit 1
fi
echo "all recorder checks passed"
