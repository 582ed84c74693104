#!/usr/bin/env bash
# CPU cost of the saver at 1920x1080 under a private Xvfb with 50 ms frames:
# whole-process CPU seconds per wall second over 10 s, and the share spent
# presenting. Builds first (scripts/build.sh) unless PG_NO_BUILD=1.
#   bench/saver_cpu.sh [WARMUP_S [MEASURE_S]]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[[ -n ${PG_NO_BUILD:-} ]] || PG_NO_ASAN=1 PG_NO_WIN32=1 "$ROOT/scripts/build.sh" >/dev/null
bin="$ROOT/build/bench/pelgrim-saver-cpu"
[[ -x $bin ]] || { echo "missing $bin" >&2; exit 1; }

work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
# A private copy: its settings file (50 ms frames by default) and instance
# guard are its own.
cp "$bin" "$work/pelgrim-saver-cpu"
XDG_RUNTIME_DIR=$work timeout 120 "$work/pelgrim-saver-cpu" "${1:-2}" "${2:-10}"
