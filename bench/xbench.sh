# Helpers of the benchmark scripts that run programs on a private X server
# (sourced by bench/saver_cpu.sh and bench/saver_start.sh). They keep the
# server's PID in $xvfb and the program's in $prog, so that the caller's
# cleanup ends whatever still runs.

xvfb='' prog=''

stop() {  # PID: ends it, if it still runs, and reaps it
  [[ -n $1 ]] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Nanoseconds PID's threads have run on a CPU, from the scheduler's own
# accounting (/proc/PID/task/*/schedstat), which is exact where utime and
# stime count in 10 ms ticks; fails when PID has ended.
cpu_ns() {
  local f total=0 ns rest
  [[ -d /proc/$1/task ]] || return 1
  for f in /proc/"$1"/task/*/schedstat; do
    read -r ns rest <"$f" 2>/dev/null || continue
    total=$((total + ns))
  done
  echo "$total"
}

# Resident memory of PID in KiB (VmRSS).
rss_kib() {
  awk '/^VmRSS:/{print $2}' "/proc/$1/status"
}

# start_xvfb SIZE DIR [PIN...]: a private X server into $xvfb, its display
# number into $n, run under the command PIN (taskset, say) if given.
# Private: only clients with its cookie (DIR/xauth) may connect, so that no
# program of other work on the machine, aimed at a display of its own that
# has gone, reaches this one with input or requests (its log counts the
# connections refused). The number is picked at random far above the usual
# ones, and again while it is taken.
start_xvfb() {
  local size=$1 dir=$2 cookie
  shift 2
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  for _ in $(seq 20); do
    n=$((300 + RANDOM % 600))
    rm -f "$dir/display"
    : >"$dir/xauth"
    xauth -q -f "$dir/xauth" add ":$n" MIT-MAGIC-COOKIE-1 "$cookie"
    "$@" Xvfb ":$n" -displayfd 3 -auth "$dir/xauth" -audit 4 -screen 0 "${size}x24" \
      -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
      [[ -s $dir/display ]] && return 0
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.1
    done
    stop "$xvfb"
    xvfb=
  done
  echo "Xvfb did not start at $size:" >&2
  cat "$dir/xvfb.log" >&2
  return 1
}

# Connections the X server refused, as a note on stderr.
note_refused() {
  local refused
  refused=$(grep -c rejected "$1/xvfb.log" || true)
  [[ $refused -eq 0 ]] || echo "  ($refused connections from strangers refused by the X server)" >&2
}

# min and median of numbers, one a line
min_med() {
  sort -g | awk '{v[NR]=$1} END{m=(NR%2)?v[(NR+1)/2]:(v[NR/2]+v[NR/2+1])/2; print v[1], m}'
}

# median of numbers, one a line
median() {
  min_med | awk '{print $2}'
}

# check_sizes SIZE...: each one WxH
check_sizes() {
  local s
  for s in "$@"; do
    [[ $s =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || { echo "bad size '$s' (want WxH)" >&2; exit 2; }
  done
}
