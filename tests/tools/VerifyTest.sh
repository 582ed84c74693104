#!/usr/bin/env bash
# VerifyTest.sh RECORDER PERCENT: the recorder's --verify over sizes from 1x1 to 3840x2160
# (odd ones among them), several seeds and mana amounts: every frame composed the dirty
# way must equal the same frame composed the full way. PERCENT scales the frame counts
# (the sanitizer build runs fewer).
set -u
rec=$1
percent=${2:-100}
fails=0
# size seed mana frames
cases=(
  "1x1 1 50 3000"
  "7x5 2 50 3000"
  "97x61 3 20 3000"
  "333x201 4 100 3000"
  "640x480 5 5 3000"
  "1366x768 6 50 3000"
  "1921x1079 7 200 2000"
  "3840x2160 8 50 1000"
)
for c in "${cases[@]}"; do
  read -r size seed mana frames <<<"$c"
  frames=$((frames * percent / 100))
  ((frames > 0)) || frames=1
  if out=$("$rec" --verify --size "$size" --seed "$seed" --mana "$mana" --frames "$frames" 2>&1); then
    echo "$size seed $seed mana $mana: $frames frames verified; $(grep '^presented' <<<"$out")"
  else
    echo "FAIL: $size seed $seed mana $mana: $(grep 'pelgrim-record:' <<<"$out")"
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
