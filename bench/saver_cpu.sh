#!/usr/bin/env bash
# CPU cost of the running saver, process plus X server, against its floor and
# against decayscreen (a hack that also plays on a copy of the desktop): each
# program alone under its own private Xvfb at the screen size (24-bit), 50 ms
# frames, CPU seconds (the scheduler's run time of every thread) per wall second
# over one interval after a warm-up, for the program and the X server alike.
# Programs: the saver with dirty frames, the saver with PELGRIM_FULL_FRAMES=1,
# the fixed floor (bench/FloorClient.cpp: a bare Xlib client moving a dozen
# 56-pixel discs through X shared memory, the change the saver's frames made
# when it was written), the matched floor (the same client with as many discs
# as the saver presented rectangles a frame in this repetition, sized to
# present as many pixels: the client making the saver's own visible change,
# which grows and shrinks as the game goes) and decayscreen with a 50 ms
# delay. Each repetition runs all five in turn, so that a busy machine's
# drift hits them alike; the tables give the minimum and the median over the
# repetitions, the ratios of the totals (the goal of 1.10 against the matched
# floor, the fixed one's ratio for reference), and the saver's own stopwatch:
# its share of time spent presenting and the cost of a frame's own work.
#
#   bench/saver_cpu.sh [-r REPS] [-w WARMUP_S] [-m MEASURE_S] [-c CPUS] [-s WxH]... [-x ARGS]
#                      [-b BUILD_DIR] [-n]
#     -r  repetitions (5)            -w  warm-up seconds (3)
#     -m  measured seconds (20)
#     -s  screen size, repeatable (1920x1080 and 3840x2160)
#     -c  "A,B": the program on CPU A and its X server on CPU B, by taskset;
#         "none" leaves both to the scheduler (default: the last two CPUs)
#     -x  extra arguments for decayscreen (e.g. "--mode melt"; default its own)
#     -b  the build folder whose saver is measured (build/; the floor client
#         always comes from build/)
#     -n  without decayscreen
#
# Repetition N plays the game of seed N, so that two builds (-b) are timed
# over the same frames.
#
# Builds first (scripts/build.sh) unless PG_NO_BUILD=1. The saver measured is
# bench/SaverCpu.cpp's build, the real saver with a stopwatch around the
# frame's steps; a private copy, so that its settings file (none: 50 ms
# frames) and instance guard are its own.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/bench/xbench.sh"

reps=5 warmup=3 measure=20 cpus=auto decay_args=() sizes=() build="$ROOT/build"
kinds=(dirty full floor match decay) match_args=(12 56)
while getopts "r:w:m:c:s:x:b:nh" opt; do
  case $opt in
    r) reps=$OPTARG ;;
    w) warmup=$OPTARG ;;
    m) measure=$OPTARG ;;
    c) cpus=$OPTARG ;;
    s) sizes+=("$OPTARG") ;;
    x) read -r -a decay_args <<<"$OPTARG" ;;
    b) build=$(cd "$OPTARG" && pwd) ;;
    n) kinds=(dirty full floor match) ;;
    *) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1920x1080 3840x2160)
check_sizes "${sizes[@]}"
[[ $reps =~ ^[1-9][0-9]*$ ]] || { echo "bad repetition count '$reps'" >&2; exit 2; }
for v in "$warmup" "$measure"; do
  [[ $v =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "bad number of seconds '$v'" >&2; exit 2; }
done

if [[ $cpus == auto ]]; then
  n=$(nproc)
  cpus=$((n >= 2 ? n - 2 : 0)),$((n - 1))
fi
if [[ $cpus == none ]]; then
  pin_prog=() pin_x=()
  pinning="not pinned"
elif [[ $cpus =~ ^([0-9]+),([0-9]+)$ ]]; then
  pin_prog=(taskset -c "${BASH_REMATCH[1]}") pin_x=(taskset -c "${BASH_REMATCH[2]}")
  pinning="program on CPU ${BASH_REMATCH[1]}, X server on CPU ${BASH_REMATCH[2]} (taskset)"
else
  echo "bad -c '$cpus' (want A,B or none)" >&2
  exit 2
fi

# The yardstick: decayscreen, from Debian 12's xscreensaver-data-extra.
decay=/usr/libexec/xscreensaver/decayscreen
decay_pkg=xscreensaver-data-extra
if [[ ! -x $decay && " ${kinds[*]} " == *" decay "* ]]; then
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing $decay_pkg for $decay"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$decay_pkg" \
      >/dev/null || { echo "apt-get install $decay_pkg failed" >&2; exit 1; }
  else
    echo "decayscreen is missing. Install it with:" >&2
    echo "  sudo apt-get install --no-install-recommends $decay_pkg" >&2
    exit 1
  fi
fi

[[ -n ${PG_NO_BUILD:-} ]] || PG_NO_ASAN=1 PG_NO_WIN32=1 "$ROOT/scripts/build.sh" >/dev/null
bin="$build/bench/pelgrim-saver-cpu"
floor="$ROOT/build/bench/pelgrim-floor"
for b in "$bin" "$floor"; do
  [[ -x $b ]] || { echo "missing $b" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "missing Xvfb (apt-get install xvfb)" >&2; exit 1; }

work=$(mktemp -d)
chmod 700 "$work"
cp "$bin" "$work/pelgrim-saver-cpu"
cleanup() {
  stop "$prog"
  stop "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT

# sample: the wall clock and the CPU time of $prog and $xvfb now, into
# S_T, S_P and S_X; fails when either has ended.
sample() {
  S_T=$EPOCHREALTIME
  S_P=$(cpu_ns "$prog") && S_X=$(cpu_ns "$xvfb")
}

# run_one KIND SIZE: one measurement into R_LINE: process and X server CPU
# seconds per wall second, and for the saver its own figures after them
# (frames/s, present share %, present ms/frame, frame ms/frame, rectangles
# and pixels presented per frame).
run_one() {
  local kind=$1 size=$2 dir n t0 p0 x0 extra=''
  dir=$(mktemp -d "$work/run.XXXXXX")
  start_xvfb "$size" "$dir" "${pin_x[@]}" || return 1
  case $kind in
    dirty | full)
      # It runs a little longer than the interval measured here, then ends
      # itself and prints its own figures.
      env DISPLAY=":$n" XAUTHORITY="$dir/xauth" XDG_RUNTIME_DIR="$dir" HOME="$dir" \
        PELGRIM_FULL_FRAMES="$([[ $kind == full ]] && echo 1 || echo 0)" \
        "${pin_prog[@]}" "$work/pelgrim-saver-cpu" "$warmup" \
        "$(awk -v m="$measure" 'BEGIN{print m + 1.5}')" "$seed" >"$dir/out" 2>"$dir/err" &
      ;;
    floor)
      env DISPLAY=":$n" XAUTHORITY="$dir/xauth" "${pin_prog[@]}" "$floor" 50 \
        >"$dir/out" 2>"$dir/err" &
      ;;
    match)
      env DISPLAY=":$n" XAUTHORITY="$dir/xauth" "${pin_prog[@]}" "$floor" 50 "${match_args[@]}" \
        >"$dir/out" 2>"$dir/err" &
      ;;
    decay)
      env DISPLAY=":$n" XAUTHORITY="$dir/xauth" HOME="$dir" XENVIRONMENT=/dev/null \
        "${pin_prog[@]}" "$decay" --root --delay 50000 "${decay_args[@]}" \
        >"$dir/out" 2>"$dir/err" &
      ;;
  esac
  prog=$!
  sleep "$warmup"
  if ! sample; then
    echo "$kind ended during the warm-up at $size:" >&2
    cat "$dir/err" >&2
    return 1
  fi
  t0=$S_T p0=$S_P x0=$S_X
  sleep "$measure"
  if ! sample; then
    echo "$kind ended before the measurement was done at $size:" >&2
    cat "$dir/err" >&2
    return 1
  fi
  if [[ $kind == decay || $kind == floor || $kind == match ]]; then
    stop "$prog"
  else
    if ! wait "$prog"; then
      echo "the saver failed at $size:" >&2
      cat "$dir/err" >&2
      return 1
    fi
    extra=$(awk '/^frames /{gsub(/[(]/, ""); f = $7}
                 /^present /{gsub(/[(%]/, ""); s = $7; m = $11}
                 /^frame /{fm = $11}
                 /^rects /{gsub(/,/, ""); r = $2; px = $5}
                 END{print f, s, m, fm, r, px}' "$dir/out")
  fi
  prog=
  stop "$xvfb"
  xvfb=
  note_refused "$dir"
  rm -rf "$dir"
  R_LINE=$(awk -v p="$((S_P - p0))" -v x="$((S_X - x0))" -v t0="$t0" -v t1="$S_T" \
    -v e="$extra" 'BEGIN{w = t1 - t0; printf "%.5f %.5f %s", p / 1e9 / w, x / 1e9 / w, e}')
}

declare -A results
echo "Measuring ${#sizes[@]} size(s) x ${#kinds[@]} programs x $reps runs of ${warmup} s + ${measure} s;" \
  "$pinning"
for size in "${sizes[@]}"; do
  for r in $(seq "$reps"); do
    # Each repetition plays the game of its own seed, the same for every
    # build measured.
    seed=$r
    for kind in "${kinds[@]}"; do
      run_one "$kind" "$size" || exit 1
      results[$size,$kind]+="$R_LINE"$'\n'
      printf '  %-9s run %d  %-5s %s\n' "$size" "$r" "$kind" "$R_LINE"
      # The matched floor: the dirty run's rectangles a frame as discs, each
      # disc's changed box ((SIZE + 6) x (SIZE + 4), its move a frame) sized
      # so that they present the dirty run's pixels.
      if [[ $kind == dirty ]]; then
        read -r -a match_args < <(awk '{r = $7; p = $8; n = int(r + 0.5); if (n < 1) n = 1
                                        s = int(-5 + sqrt(1 + p / n) + 0.5); if (s < 8) s = 8
                                        print n, s}' <<<"$R_LINE")
        printf '  %-9s run %d  match  %s discs of %s pixels\n' "$size" "$r" "${match_args[@]}"
      fi
    done
  done
done

column() {  # SIZE KIND FIELD: min and median of that field over the runs
  printf '%s' "${results[$1,$2]}" | awk -v f="$3" 'NF{print $f}' | min_med
}
total() {
  printf '%s' "${results[$1,$2]}" | awk 'NF{print $1 + $2}' | min_med
}
name() {
  case $1 in
    dirty) echo "pelgrim-saver /S" ;;
    full) echo "  PELGRIM_FULL_FRAMES=1" ;;
    floor) echo "floor (bare Xlib+XShm)" ;;
    match) echo "  matched to the saver" ;;
    decay) echo "decayscreen 50 ms" ;;
  esac
}

echo
echo "CPU seconds per wall second, min / median of $reps runs ($pinning)"
printf '%-10s %-24s %-19s %-19s %-19s\n' size program process "X server" total
for size in "${sizes[@]}"; do
  for kind in "${kinds[@]}"; do
    printf '%-10s %-24s %-19s %-19s %-19s\n' "$size" "$(name "$kind")" \
      "$(column "$size" "$kind" 1 | awk '{printf "%.5f / %.5f", $1, $2}')" \
      "$(column "$size" "$kind" 2 | awk '{printf "%.5f / %.5f", $1, $2}')" \
      "$(total "$size" "$kind" | awk '{printf "%.5f / %.5f", $1, $2}')"
  done
done

echo
echo "Ratios of the totals (of the minima / of the medians)"
# ratio A_MIN B_MIN A_MED B_MED GOAL: "a / b" of the minima and the medians,
# and whether the medians' ratio meets GOAL (none: no verdict)
ratio() {
  awk -v a="$1" -v b="$2" -v c="$3" -v d="$4" -v g="${5:-}" 'BEGIN{
    if (b <= 0 || d <= 0) { print "- (no measurable CPU)"; exit }
    v = g == "" ? "" : (c / d <= g) ? "(goal " g ": met)" : "(goal " g ": missed)"
    printf "%.2f / %.2f %s", a / b, c / d, v}'
}
has() { [[ " ${kinds[*]} " == *" $1 "* ]]; }
printf '%-10s %-20s %-34s %-34s %-19s\n' size "ours (dirty) / floor" "/ matched floor" \
  "ours (dirty) / decayscreen" "full / dirty"
for size in "${sizes[@]}"; do
  read -r dmin dmed < <(total "$size" dirty)
  read -r fmin fmed < <(total "$size" full)
  read -r lmin lmed < <(total "$size" floor)
  read -r mmin mmed < <(total "$size" match)
  floor_r=$(ratio "$dmin" "$lmin" "$dmed" "$lmed")
  match_r=$(ratio "$dmin" "$mmin" "$dmed" "$mmed" 1.10)
  decay_r=-
  if has decay; then
    read -r cmin cmed < <(total "$size" decay)
    decay_r=$(ratio "$dmin" "$cmin" "$dmed" "$cmed" 1.5)
  fi
  printf '%-10s %-20s %-34s %-34s %-19s\n' "$size" "$floor_r" "$match_r" "$decay_r" \
    "$(ratio "$fmin" "$dmin" "$fmed" "$dmed")"
done
echo "Paired: each repetition's saver against the floor matched to it in that repetition,"
echo "the median of those ratios (lowest - highest), which a host's load drifting from one"
echo "repetition to the next does not move"
for size in "${sizes[@]}"; do
  paste <(printf '%s' "${results[$size,dirty]}" | awk 'NF{print $1 + $2}') \
    <(printf '%s' "${results[$size,match]}" | awk 'NF{print $1 + $2}') |
    awk '$2 > 0 {print $1 / $2}' | sort -g |
    awk -v s="$size" '{v[NR] = $1} END{
      if (NR == 0) { printf "%-10s -\n", s; exit }
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%-10s %.2f (%.2f - %.2f)\n", s, m, v[1], v[NR]}'
done

echo
echo "The saver's own stopwatch, medians: present = showing the frame's rectangles;"
echo "frame = the frame's own work before it (restore, tick with drawing, rectangles);"
echo "rects and pixels: what a frame presents (the floor: 12 rectangles, 44640 pixels;"
echo "the matched floor: the saver's rectangles and about its pixels)"
printf '%-10s %-24s %-9s %-15s %-18s %-16s %-13s %-12s\n' size program frames/s \
  "present share" "present ms/frame" "frame ms/frame" "rects/frame" "pixels/frame"
for size in "${sizes[@]}"; do
  for kind in dirty full; do
    printf '%-10s %-24s %-9s %-15s %-18s %-16s %-13s %-12s\n' "$size" "$(name "$kind")" \
      "$(column "$size" "$kind" 3 | awk '{printf "%.1f", $2}')" \
      "$(column "$size" "$kind" 4 | awk '{printf "%.0f %%", $2}')" \
      "$(column "$size" "$kind" 5 | awk '{printf "%.3f", $2}')" \
      "$(column "$size" "$kind" 6 | awk '{printf "%.3f", $2}')" \
      "$(column "$size" "$kind" 7 | awk '{printf "%.1f", $2}')" \
      "$(column "$size" "$kind" 8 | awk '{printf "%.0f", $2}')"
  done
done
