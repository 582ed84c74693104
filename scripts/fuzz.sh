#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang, ASan and UBSan) and runs
# each for SECONDS (default 300), JOBS at a time. Each target works on its own
# corpus under build-fuzz/runs/TARGET/, which starts from the seeds in
# fuzz/corpus/TARGET/ and keeps what earlier runs found. Prints one line per
# target with libFuzzer's final figures; a crash, a sanitizer report, a hang or
# a broken property fails the target and leaves the input beside its log.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]    targets: bmp profile form cmdline
#
# The seconds may come anywhere among the targets (scripts/fuzz.sh profile 120).
set -uo pipefail
source "$(dirname "$0")/lib.sh"
cd "$ROOT"

secs=300
targets=()
for a in "$@"; do
  if [[ $a =~ ^[0-9]+$ ]]; then secs=$a; else targets+=("$a"); fi
done
[[ ${#targets[@]} -gt 0 ]] || targets=(bmp profile form cmdline)

ensure_packages "${PG_PACKAGES[@]}" "${PG_CLANG_PACKAGES[@]}" || exit 1
mkdir -p build-fuzz
if ! CC=clang CXX=clang++ cmake -S . -B build-fuzz -DPG_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    >build-fuzz.configure.log 2>&1; then
  cat build-fuzz.configure.log >&2
  exit 1
fi
if ! cmake --build build-fuzz -j "$JOBS" --target pelgrim-fuzzers >build-fuzz.build.log 2>&1; then
  grep -E -A5 'error' build-fuzz.build.log | head -60 >&2
  echo "Build of build-fuzz failed; the whole log is build-fuzz.build.log" >&2
  exit 1
fi

# run_target NAME: one run; writes its line of the summary to its folder.
run_target() {
  local t=$1 dir="$ROOT/build-fuzz/runs/$1"
  rm -rf "$dir/tmp" "$dir/result"
  mkdir -p "$dir/corpus" "$dir/tmp"
  cp -n "$ROOT/fuzz/corpus/$t/"* "$dir/corpus/"
  [[ $t == form ]] && cp -n "$ROOT"/resources/forms/*.json "$dir/corpus/"
  local extra=()
  [[ -f $ROOT/fuzz/$t.dict ]] && extra+=(-dict="$ROOT/fuzz/$t.dict")
  # TMPDIR: the profile target's files stay in the build folder too.
  (cd "$dir" && TMPDIR="$dir/tmp" "$ROOT/build-fuzz/fuzz/pelgrim-fuzz-$t" -max_total_time="$secs" \
     -timeout=25 -print_final_stats=1 -artifact_prefix="$dir/" "${extra[@]}" corpus \
     >"$dir/log" 2>&1)
  local rc=$?
  local done execs
  done=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$dir/log" | tail -1 | sed -E 's/^#[0-9]+[[:space:]]+DONE[[:space:]]+//')
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  if [[ $rc -eq 0 && -n $done ]]; then
    echo "   pelgrim-fuzz-$t: passed, $execs runs in ${secs} s; $done" >"$dir/result"
  else
    local found
    found=$(ls "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-* 2>/dev/null | head -1)
    {
      echo "   pelgrim-fuzz-$t: failed (exit $rc); log $dir/log${found:+, input $found}"
      grep -E 'ERROR|FuzzCheck|Fuzzer.cpp:[0-9]+: |SUMMARY' "$dir/log" | head -5 | sed 's/^/      /'
    } >"$dir/result"
  fi
}

for t in "${targets[@]}"; do
  if [[ ! -x build-fuzz/fuzz/pelgrim-fuzz-$t ]]; then
    echo "no fuzz target $t (have: bmp profile form cmdline)" >&2
    exit 2
  fi
done
running=0
for t in "${targets[@]}"; do
  if [[ $running -ge $JOBS ]]; then
    wait -n
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
wait

failed=0
for t in "${targets[@]}"; do
  cat "build-fuzz/runs/$t/result"
  grep -q ': passed' "build-fuzz/runs/$t/result" || failed=$((failed + 1))
done
[[ $failed -eq 0 ]]
