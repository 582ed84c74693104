#!/usr/bin/env bash
# Builds, then runs the program: on an X display or a Wayland session the
# saver itself (build/pelgrim-saver /S, or the arguments given, so that
# "run.sh /C" opens the settings dialog); without a display the headless
# recorder, which plays the same game over a built-in desktop into out/.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$ROOT"
PG_BUILD_ONLY=1 "$ROOT/scripts/build.sh"

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  [[ $# -gt 0 ]] || set -- /S
  exec "$ROOT/build/pelgrim-saver" "$@"
fi

echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are empty): recording the saver headless instead."
rm -rf "$ROOT/out/frames"
mkdir -p "$ROOT/out/frames"
"$ROOT/build/pelgrim-record" --frames 400 --gif "$ROOT/out/pelgrim-saver.gif" \
  --out "$ROOT/out/frames" --every 20
echo "The recording is in $ROOT/out/: pelgrim-saver.gif (400 frames) and frames/*.png (every 20th frame)."
