#!/usr/bin/env bash
# Makes the README's pictures from the built program, into OUTDIR (default
# docs/, where the README finds them):
#   pelgrim-saver.gif       the saver over the recorder's built-in desktop, a
#                           few seconds of one game (pelgrim-record, cut and
#                           optimised with gifsicle)
#   pelgrim-saver-4k.png    a crop of one frame on a 3840x2160 screen at scale
#                           2, as on a desktop at 200 %: the game's pixels in
#                           2x2 blocks over the desktop at full resolution
#   settings-dialog.png     the settings dialog (pelgrim-saver /C) as it
#                           opens, on a private Xvfb screen, with its designed
#                           Japanese texts
#   settings-dialog-en.png  the same in English (LANG=en_US.UTF-8)
# Builds first (scripts/build.sh, without the sanitizer and Windows builds).
#
# PG_PICTURES_FROM=DIR takes pelgrim-record and pelgrim-saver from DIR, built
# already, and builds nothing. PG_PICTURES_FIRST and PG_PICTURES_FRAMES pick
# the game's frames the animation shows, PG_PICTURES_CROP_FRAME the 4K
# frame (for a quicker run, as the test's).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# One game, chosen by looking: she walks and fires, then throws a fan of
# homing bombs at the enemies on the rim, which fall in chains of blasts.
SIZE=800x450
SEED=33
FIRST=${PG_PICTURES_FIRST:-480}
FRAMES=${PG_PICTURES_FRAMES:-100}
# The 4K picture, chosen by looking too: she walks below a window, sparks
# rising, with enemies on the rim beside and below her.
CROP_SEED=33
CROP_FRAME=${PG_PICTURES_CROP_FRAME:-560}
CROP=1600x900+2240+1260

if ! [[ $FIRST =~ ^[0-9]{1,7}$ && $FRAMES =~ ^[0-9]{1,7}$ && $CROP_FRAME =~ ^[0-9]{1,7}$ ]] ||
    ((10#$FRAMES == 0)); then
  echo "pictures.sh: PG_PICTURES_FIRST, PG_PICTURES_FRAMES and PG_PICTURES_CROP_FRAME take" \
    "frame counts" >&2
  exit 2
fi
FIRST=$((10#$FIRST))
FRAMES=$((10#$FRAMES))
CROP_FRAME=$((10#$CROP_FRAME))
# Folders given relative to where the script was started from.
out=$(realpath -m "${1:-$ROOT/docs}")
built=$(realpath -m "${PG_PICTURES_FROM:-$ROOT/build}")
cd "$ROOT"

[[ -n ${PG_PICTURES_FROM:-} ]] || PG_NO_ASAN=1 PG_NO_WIN32=1 "$ROOT/scripts/build.sh"
ensure_packages "${PG_PICTURE_PACKAGES[@]}"
for p in pelgrim-record pelgrim-saver; do
  [[ -x $built/$p ]] || { echo "pictures.sh: no $built/$p" >&2; exit 1; }
done
work=$(mktemp -d)
XVFB_PID=
cleanup() {
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The animation: the recorder writes every frame from the first, each shown
# for the saver's 50 ms, looping; gifsicle keeps those asked for, each whole
# (-U), and stores only what changes between them (-O3).
echo "== the animation"
"$built/pelgrim-record" --size "$SIZE" --seed "$SEED" --frames $((FIRST + FRAMES)) \
  --gif "$work/game.gif" 2>"$work/record.err" || { cat "$work/record.err" >&2; exit 1; }
gifsicle -U "$work/game.gif" "#$FIRST-$((FIRST + FRAMES - 1))" -O3 \
  -o "$work/pelgrim-saver.gif"

# The 4K crop: the frame as the window showed it, cut out at 1:1.
echo "== the 4K picture"
"$built/pelgrim-record" --size 3840x2160 --scale 2 --seed "$CROP_SEED" --frames $((CROP_FRAME + 1)) \
  --out "$work/4k" --every $((CROP_FRAME > 0 ? CROP_FRAME : 1)) 2>"$work/record4k.err" >/dev/null ||
  { cat "$work/record4k.err" >&2; exit 1; }
convert "$work/4k/$(printf 'frame%06d.png' "$CROP_FRAME")" -crop "$CROP" +repage \
  "$work/pelgrim-saver-4k.png"

# The dialog, on a screen of its own so that neither the user's desktop nor
# its theme shows in the picture. -displayfd lets the server take a free
# display number itself; -noreset keeps it from starting over between the
# programs, as in scripts/test.sh.
echo "== the settings dialog"
Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
XVFB_PID=$!
n=
for _ in $(seq 100); do
  n=$(tr -dc 0-9 <"$work/display")
  [[ -n $n ]] && break
  kill -0 "$XVFB_PID" 2>/dev/null || break
  sleep 0.1
done
[[ -n $n ]] || { echo "pictures.sh: could not start Xvfb" >&2; exit 1; }
DISPLAY=":$n" python3 "$ROOT/tests/e2e/dialog_picture.py" --exe "$built/pelgrim-saver" \
  "$work/settings-dialog.png"
DISPLAY=":$n" python3 "$ROOT/tests/e2e/dialog_picture.py" --exe "$built/pelgrim-saver" \
  --locale en_US.UTF-8 "$work/settings-dialog-en.png"

# All or none: a failure above leaves the pictures there were.
pictures=(pelgrim-saver.gif pelgrim-saver-4k.png settings-dialog.png settings-dialog-en.png)
mkdir -p "$out"
for f in "${pictures[@]}"; do mv "$work/$f" "$out/"; done
for f in "${pictures[@]/#/$out/}"; do
  echo "$f: $(identify -format '%wx%h' "${f}[0]"), $(identify "$f" | wc -l) frame(s)," \
    "$(stat -c %s "$f") bytes"
done
