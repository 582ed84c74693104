#!/usr/bin/env bash
# ArtToBmpTest.sh CONVERTER WORKDIR: the art converter makes the BMP the
# sprite engine expects and refuses art that would break it.
set -u
conv=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

sheet() {  # sheet FILE CELLROW0 CELLROW1: a 4x2 sheet of 2x2 cells, cell 0 0 given
  printf 'sheet T 4 2 2 2\npalette\n. 00FF00 background\nk 102030 ink\nend\ncell 0 0\n%s\n%s\n' "$2" "$3" >"$1"
}

sheet "$dir/good.txt" ".k" "kk"
"$conv" "$dir/good.txt" "$dir/good.bmp" || fail "good art refused"
# 54 header bytes + 1024 palette bytes + 2 rows of 4 bytes.
[[ $(stat -c %s "$dir/good.bmp") -eq 1086 ]] || fail "size $(stat -c %s "$dir/good.bmp")"
hdr=$(od -An -tu1 -j28 -N2 "$dir/good.bmp" | tr -s ' ')
[[ $hdr == " 8 0" ]] || fail "not 8 bits per pixel: $hdr"
# Bottom row first: 'k k . .' (palette 1 1 0 0), then the top row '. k . .'.
px=$(od -An -tu1 -j1078 -N8 "$dir/good.bmp" | tr -s ' ')
[[ $px == " 1 1 0 0 0 1 0 0" ]] || fail "pixels $px"

expect_refusal() {  # expect_refusal NAME MESSAGE-PART: FILE already written
  local out
  out=$("$conv" "$dir/$1.txt" "$dir/$1.bmp" 2>&1)
  local rc=$?
  [[ $rc -ne 0 && $rc -lt 128 ]] || fail "$1: exit $rc"
  [[ $out == *"$2"* ]] || fail "$1: message '$out' lacks '$2'"
}
sheet "$dir/corner.txt" "kk" "kk"
expect_refusal corner "top-left pixel"
sheet "$dir/short.txt" ".k" "k"
expect_refusal short "characters"
sheet "$dir/unknown.txt" ".k" "kx"
expect_refusal unknown "not in the palette"
printf 'sheet T 4 2 2 2\npalette\n. 00FF00 bg\nend\ncell 2 0\n..\n..\n' >"$dir/outside.txt"
expect_refusal outside "outside the grid"
printf 'sheet T 4 2 2 2\npalette\n. 00FF00 bg\n. 000000 again\nend\n' >"$dir/twice.txt"
expect_refusal twice "twice"
printf 'sheet T 5 2 2 2\npalette\n. 00FF00 bg\nend\n' >"$dir/grid.txt"
expect_refusal grid "bad sheet line"
expect_refusal missing "cannot open"

if [[ $fails -ne 0 ]]; then
  echo "$fails check(s) failed"
  exit 1
fi
echo "all converter checks passed"
