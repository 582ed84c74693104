#!/usr/bin/env bash
# PicturesTest.sh SCRIPT BUILDDIR WORKDIR: scripts/pictures.sh still makes
# the README's pictures from the programs in BUILDDIR, here into WORKDIR and
# with a short animation: an animated GIF of the saver's screen, a crop of a
# 4K frame at scale 2 and PNGs of the settings dialog in Japanese and in
# English, each of the size it should have.
set -u
script=$1
built=$2
dir=$3
rm -rf "$dir" && mkdir -p "$dir"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

out=$(PG_PICTURES_FROM="$built" PG_PICTURES_FRAMES=0 bash "$script" "$dir/bad" 2>&1)
rc=$?
[[ $rc -ne 0 && $out == *PG_PICTURES_FRAMES* ]] || fail "0 frames: exit $rc, output: $out"
[[ ! -e $dir/bad/pelgrim-saver.gif ]] || fail "0 frames still wrote a GIF"

frames=8
if ! PG_PICTURES_FROM="$built" PG_PICTURES_FIRST=30 PG_PICTURES_FRAMES=$frames \
    PG_PICTURES_CROP_FRAME=40 bash "$script" "$dir/out" >"$dir/pictures.log" 2>&1; then
  cat "$dir/pictures.log"
  fail "pictures.sh failed"
fi
gif=$dir/out/pelgrim-saver.gif
[[ $(ls "$dir/out" 2>/dev/null | sort | tr '\n' ' ') == \
    "pelgrim-saver-4k.png pelgrim-saver.gif settings-dialog-en.png settings-dialog.png " ]] ||
  fail "the folder holds: $(ls "$dir/out" 2>/dev/null | tr '\n' ' ')"
crop=$dir/out/pelgrim-saver-4k.png
if [[ -f $crop ]]; then
  [[ $(identify -format '%wx%h' "$crop") == 1600x900 ]] ||
    fail "4K crop is $(identify -format '%wx%h' "$crop"), not 1600x900"
else
  fail "no pelgrim-saver-4k.png"
fi

if [[ -f $gif ]]; then
  [[ $(head -c 6 "$gif") == GIF89a ]] || fail "not a GIF89a file"
  [[ $(identify -format '%Wx%H\n' "$gif" | sort -u) == 800x450 ]] || fail "GIF not 800x450"
  n=$(identify "$gif" | wc -l)
  [[ $n -eq $frames ]] || fail "GIF has $n frames, not $frames"
  size=$(stat -c %s "$gif")
  ((size > 10000 && size < 2000000)) || fail "GIF of $size bytes"
  # Only the changed rectangle of a frame is stored: a picture that stands
  # still stores next to nothing after the first frame.
  moved=$(identify -format '%w\n' "$gif" | tail -n +2 | awk '$1 > 48' | wc -l)
  ((moved > 0)) || fail "nothing moves after the first frame"
else
  fail "no pelgrim-saver.gif"
fi

for png in "$dir/out/settings-dialog.png" "$dir/out/settings-dialog-en.png"; do
  if [[ -f $png ]]; then
    [[ $(head -c 8 "$png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
      fail "$png: not a PNG file"
    [[ $(identify -format '%wx%h' "$png") == 413x173 ]] ||
      fail "$png is $(identify -format '%wx%h' "$png"), not 413x173"
    colours=$(identify -format '%k' "$png")
    ((colours > 30)) || fail "$png has only $colours colours"
  else
    fail "no $png"
  fi
done
# Two languages, two pictures.
if [[ -f $dir/out/settings-dialog.png && -f $dir/out/settings-dialog-en.png ]]; then
  cmp -s "$dir/out/settings-dialog.png" "$dir/out/settings-dialog-en.png" &&
    fail "the English dialog's picture is the Japanese one"
fi

if [[ $fails -ne 0 ]]; then
  echo "$fails check(s) failed"
  exit 1
fi
echo "pictures made: $(grep -E '^/' "$dir/pictures.log" | tr '\n' ' ')"
