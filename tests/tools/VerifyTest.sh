#!/usr/bin/env bash
# VerifyTest.sh RECORDER PERCENT: the recorder's --verify over sizes from 1x1 to 3840x2160
# (odd ones among them), several seeds, mana amounts and scales: every frame composed the
# dirty way must equal the same frame composed the full way. PERCENT scales the frame
# counts (the sanitizer build runs fewer).
set -u
rec=$1
percent=${2:-100}
fails=0
# size seed mana frames [scale]
cases=(
  "1x1 1 50 3000"
  "7x5 2 50 3000"
  "97x61 3 20 3000"
  "333x201 4 100 3000"
  "640x480 5 5 3000"
  "1366x768 6 50 3000"
  "1921x1079 7 200 2000"
  "3840x2160 8 50 1000"
  # A screen smaller than its scale has an empty world; the rest of a screen
  # that the scale does not divide is desktop, under sprites at the edges.
  "3x2 9 50 500 4"
  "1001x601 10 100 2000 3"
  "2561x1441 11 50 500 2"
  "3840x2160 12 200 400 2"
)
for c in "${cases[@]}"; do
  scale=
  read -r size seed mana frames scale <<<"$c"
  scale=${scale:-1}
  frames=$((frames * percent / 100))
  ((frames > 0)) || frames=1
  what="$size seed $seed mana $mana scale $scale"
  if out=$("$rec" --verify --size "$size" --seed "$seed" --mana "$mana" --frames "$frames" \
      --scale "$scale" 2>&1); then
    echo "$what: $frames frames verified; $(grep '^presented' <<<"$out")"
  else
    echo "FAIL: $what: $(grep 'pelgrim-record:' <<<"$out")"
    fails=$((fails + 1))
  fi
done
# And a wrong frame is caught: the check itself must be able to fail.
if "$rec" --verify --size 64x48 --frames 2 --desktop /dev/null >/dev/null 2>&1; then
  echo "FAIL: an unreadable desktop passed"
  fails=$((fails + 1))
fi
[[ $fails -eq 0 ]] || { echo "$fails case(s) failed"; exit 1; }
echo "every frame of every case as composed the full way"
