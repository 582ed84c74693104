#!/usr/bin/env bash
# How soon the saver covers the screen and how much memory it then holds, as
# the saver (/S) and as a hack in a host's window (--window-id, with the
# host's screenshot of the desktop on it, as XScreenSaver leaves one), each
# under its own private Xvfb at the screen size (24-bit) and in a D-Bus
# session of its own, as on a desktop (without one, SDL's start would first
# launch a bus daemon for the display): the time from launch
# until the X server has drawn the whole screen from it (bench/FirstFrame.cpp
# watches with the DAMAGE extension), the process's resident memory a
# moment later (with its anonymous, file-backed and shared parts) and what
# the X server grew by meanwhile. The tables give the median (and the
# minimum) of the repetitions.
#
#   bench/saver_start.sh [-r REPS] [-s WxH]... [-t SETTLE_MS] [-b BUILD_DIR]
#     -r  repetitions (5)             -s  screen size, repeatable (1920x1080 and 3840x2160)
#     -t  how long after the first frame the memory is read (2000 ms)
#     -b  the build folder whose pelgrim-saver is measured (build/; the
#         observer always comes from build/)
#
# Builds first (scripts/build.sh) unless PG_NO_BUILD=1. The saver runs as a
# private copy, so that its settings file (none: 50 ms frames) and instance
# guard are its own.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/bench/xbench.sh"

reps=5 settle=2000 sizes=() build="$ROOT/build"
while getopts "r:s:t:b:h" opt; do
  case $opt in
    r) reps=$OPTARG ;;
    s) sizes+=("$OPTARG") ;;
    t) settle=$OPTARG ;;
    b) build=$(cd "$OPTARG" && pwd) ;;
    *) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1920x1080 3840x2160)
check_sizes "${sizes[@]}"
[[ $reps =~ ^[1-9][0-9]*$ ]] || { echo "bad repetition count '$reps'" >&2; exit 2; }
[[ $settle =~ ^[0-9]+$ ]] || { echo "bad settle time '$settle'" >&2; exit 2; }

[[ -n ${PG_NO_BUILD:-} ]] || PG_NO_ASAN=1 PG_NO_WIN32=1 "$ROOT/scripts/build.sh" >/dev/null
saver="$build/pelgrim-saver"
observer="$ROOT/build/bench/pelgrim-first-frame"
for b in "$saver" "$observer"; do
  [[ -x $b ]] || { echo "missing $b" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "missing Xvfb (apt-get install xvfb)" >&2; exit 1; }
command -v dbus-run-session >/dev/null ||
  { echo "missing dbus-run-session (apt-get install dbus-daemon)" >&2; exit 1; }

work=$(mktemp -d)
chmod 700 "$work"
cp "$saver" "$work/pelgrim-saver"
cleanup() {
  stop "$prog"
  stop "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT

# run_one MODE SIZE: one start into R_LINE: first-frame ms, resident KiB
# (all, anonymous, file, shared) and the X server's growth in KiB.
run_one() {
  local mode=$1 size=$2 dir x0 args
  dir=$(mktemp -d "$work/run.XXXXXX")
  start_xvfb "$size" "$dir" || return 1
  x0=$(rss_kib "$xvfb")
  case $mode in
    saver) args=(-- "$work/pelgrim-saver" /S) ;;
    hack) args=(--hack -- "$work/pelgrim-saver" --window-id "{WINDOW}") ;;
  esac
  env DISPLAY=":$n" XAUTHORITY="$dir/xauth" XDG_RUNTIME_DIR="$dir" HOME="$dir" \
    dbus-run-session -- "$observer" --settle "$settle" "${args[@]}" >"$dir/out" 2>"$dir/err" &
  prog=$!
  if ! wait "$prog"; then
    prog=
    echo "the $mode start failed at $size:" >&2
    cat "$dir/err" >&2
    return 1
  fi
  prog=
  R_LINE=$(awk -v x="$(($(rss_kib "$xvfb") - x0))" \
    '/^first_frame_ms/{print $2, $4, $6, $8, $10, x}' "$dir/out")
  stop "$xvfb"
  xvfb=
  note_refused "$dir"
  rm -rf "$dir"
}

declare -A results
modes=(saver hack)
echo "Measuring ${#sizes[@]} size(s) x ${#modes[@]} modes x $reps starts"
for size in "${sizes[@]}"; do
  for r in $(seq "$reps"); do
    for mode in "${modes[@]}"; do
      run_one "$mode" "$size" || exit 1
      results[$size,$mode]+="$R_LINE"$'\n'
      printf '  %-9s run %d  %-5s %s\n' "$size" "$r" "$mode" "$R_LINE"
    done
  done
done

field() {  # SIZE MODE FIELD: min and median of that field over the runs
  printf '%s' "${results[$1,$2]}" | awk -v f="$3" 'NF{print $f}' | min_med
}
mib() { awk '{printf "%.1f", $2 / 1024}'; }

echo
echo "Start of the saver: medians of $reps (first frame also its minimum); memory a"
echo "${settle} ms after the first frame, MiB"
printf '%-10s %-6s %-22s %-9s %-9s %-9s %-9s %-12s\n' size mode "first frame ms" resident \
  anonymous file shared "X server +"
for size in "${sizes[@]}"; do
  for mode in "${modes[@]}"; do
    printf '%-10s %-6s %-22s %-9s %-9s %-9s %-9s %-12s\n' "$size" "$mode" \
      "$(field "$size" "$mode" 1 | awk '{printf "%.0f (min %.0f)", $2, $1}')" \
      "$(field "$size" "$mode" 2 | mib)" "$(field "$size" "$mode" 3 | mib)" \
      "$(field "$size" "$mode" 4 | mib)" "$(field "$size" "$mode" 5 | mib)" \
      "$(field "$size" "$mode" 6 | mib)"
  done
done
echo
echo "Goals: first frame at most 60 ms at 1920x1080 and 100 ms at 3840x2160; resident"
echo "memory at most 34 MiB at 1920x1080 and 85 MiB at 3840x2160."
