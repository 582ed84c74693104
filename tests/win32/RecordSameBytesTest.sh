#!/usr/bin/env bash
# RecordSameBytesTest.sh LINUX_RECORDER WINDOWS_RECORDER WINE_RUN PREFIX WORKDIR:
# the recorder built for Windows, run under Wine, writes the same frames,
# byte for byte, as the Linux recorder for the same seed, size, mana and
# desktop, and tells the same game in its summary. On a difference it names
# the first frame and pixel that differ and keeps both streams in WORKDIR.
# The cases cover a few seeds, sizes, manas and scales, and a desktop read
# from a file.
set -u
linux=$1 windows=$2 wine_run=$3 prefix=$4 dir=$5
rm -rf "$dir" && mkdir -p "$dir"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
[[ -x $linux ]] || { echo "FAIL: no Linux recorder at $linux (build build/ first)"; exit 1; }

# A desktop picture that both read from the same BMP file, at another size
# than the screen, so that the scaling is compared too.
convert -seed 5 -size 500x280 plasma: -type TrueColor "BMP3:$dir/desktop.bmp" ||
  { echo "FAIL: could not make the desktop picture"; exit 1; }

# NAME ARGS...: one game on both platforms, every frame or every K-th.
same() {
  local name=$1; shift
  local a="$dir/$name.linux.ppm" b="$dir/$name.windows.ppm"
  if ! "$linux" "$@" --ppm "$a" >"$dir/$name.linux.txt" 2>"$dir/$name.linux.err"; then
    fail "$name: the Linux recorder failed: $(cat "$dir/$name.linux.err")"
    return
  fi
  # Wine takes the stream's name as a Windows path on the drive of / (Z:).
  if ! "$wine_run" "$prefix" "$windows" "$@" --ppm "Z:${b//\//\\}" >"$dir/$name.windows.txt" \
      2>"$dir/$name.windows.err"; then
    fail "$name: the Windows recorder failed: $(tr -d '\r' <"$dir/$name.windows.err" | tail -3)"
    return
  fi
  tr -d '\r' <"$dir/$name.windows.txt" | grep -v '^verified' >"$dir/$name.windows.summary"
  if ! cmp -s "$dir/$name.linux.txt" "$dir/$name.windows.summary"; then
    fail "$name: another game: $(diff "$dir/$name.linux.txt" "$dir/$name.windows.summary")"
  fi
  if cmp -s "$a" "$b"; then
    rm -f "$a" "$b"
    echo "same: $name ($(head -1 "$dir/$name.linux.txt"))"
  else
    fail "$name: $(python3 - "$a" "$b" <<'PY'
import sys
a, b = (open(p, "rb").read() for p in sys.argv[1:])
head = a.index(b"\n255\n") + 5
w, h = map(int, a[3:head - 5].split())
size = head + 3 * w * h
if len(a) != len(b):
    print("streams of %d and %d bytes; " % (len(a), len(b)), end="")
for f in range(min(len(a), len(b)) // size):
    x, y = a[f * size:(f + 1) * size], b[f * size:(f + 1) * size]
    if x != y:
        i = next(i for i in range(head, size) if x[i] != y[i])
        p = (i - head) // 3
        print("written frame %d differs first at (%d, %d)" % (f, p % w, p // w))
        break
PY
)"
  fi
}

same seed1-320x240 --seed 1 --size 320x240 --frames 300
same seed7-641x357-mana120 --seed 7 --size 641x357 --mana 120 --frames 300 --every 3
same seed5-640x480-scale2 --seed 5 --size 640x480 --scale 2 --frames 200 --every 4
same seed3-400x300-mana30-bmp --seed 3 --size 400x300 --mana 30 --frames 300 --every 2 \
  --desktop "$dir/desktop.bmp"
# The Windows build's own frames checked against full compositions as well.
if ! "$wine_run" "$prefix" "$windows" --seed 2 --size 320x240 --frames 200 --verify \
    >"$dir/verify.txt" 2>&1; then
  fail "--verify under Wine: $(tr -d '\r' <"$dir/verify.txt" | tail -3)"
fi

if [[ $fails -ne 0 ]]; then
  echo "$fails check(s) failed; the streams are kept in $dir"
  exit 1
fi
echo "the Windows recorder's frames are the Linux recorder's"
