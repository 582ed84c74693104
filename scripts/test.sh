#!/usr/bin/env bash
# Builds everything (scripts/build.sh) and the Debian package
# (scripts/package.sh), then runs every test suite: the unit tests, the
# end-to-end and package tests under a private Xvfb screen, the sanitizer
# build's tests, the tree built with clang++ (build-clang/: the build must be
# free of warnings; its unit tests run there too), the fuzz targets for a
# short while each (build-fuzz/, scripts/fuzz.sh) and once over their seeds
# (ctest -L fuzz there), the house style's format and tidy checks
# (scripts/format.sh, scripts/tidy.sh; one test each) and, where it was built,
# the Windows suite under Wine. Ends with a line "N passed, N failed" and a
# non-zero exit on any failure.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
cd "$ROOT"

"$ROOT/scripts/build.sh" || { echo "0 passed, 1 failed"; exit 1; }

passed=0
failed=0
logs=()

# A private X screen for the end-to-end tests, so that they never touch the
# user's own desktop.
XVFB_PID=
cleanup() { [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null; wait 2>/dev/null; }
trap cleanup EXIT
start_xvfb() {
  # -displayfd lets the server take a free display number itself; probing
  # numbers by hand can end up talking to another user's server on a busy
  # machine. -noreset: by default the server starts itself over each time its
  # last client leaves, which happens between tests, and a program that
  # connects meanwhile finds no display.
  local numfile
  numfile=$(mktemp)
  Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  local n=
  for _ in $(seq 100); do
    n=$(tr -dc 0-9 <"$numfile")
    [[ -n $n ]] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numfile"
  if [[ -n $n ]] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
    export DISPLAY=":$n"
    return 0
  fi
  kill "$XVFB_PID" 2>/dev/null; XVFB_PID=
  echo "could not start Xvfb; end-to-end tests will fail" >&2
  return 1
}
start_xvfb || true
# The end-to-end tests show the windows in Japanese and in English, and the
# Wine tests run in those locales too: glibc must have both.
ensure_locales ja_JP.UTF-8 en_US.UTF-8 || true

# run_suite NAME DIR [ctest args...]
run_suite() {
  local name=$1 dir=$2; shift 2
  local log="$ROOT/$dir/ctest.log"
  echo "== $name"
  ctest --test-dir "$dir" -j "$JOBS" --output-on-failure "$@" >"$log" 2>&1
  local rc=$?
  local line
  line=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  if [[ -z $line ]]; then
    echo "   no test results (see $log)"
    failed=$((failed + 1))
    return
  fi
  local nfail ntotal
  nfail=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
  ntotal=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
  passed=$((passed + ntotal - nfail))
  failed=$((failed + nfail))
  echo "   $((ntotal - nfail)) passed, $nfail failed"
  if [[ $rc -ne 0 ]]; then
    grep -E '^\s*[0-9]+ - |\*\*\*Failed|Failed  |Timeout' "$log" | tail -30
    logs+=("$log")
  fi
}

# The downloads: the Debian package, which the package tests in build/
# install and run, and the Windows zip and installer, which the Windows
# suite tests.
echo "== the downloads (scripts/package.sh)"
if "$ROOT/scripts/package.sh" >"$ROOT/build/package.log" 2>&1; then
  tail -3 "$ROOT/build/package.log" | sed 's/^/   /'
else
  echo "   failed (see $ROOT/build/package.log)"
  failed=$((failed + 1))
  logs+=("$ROOT/build/package.log")
fi

run_suite "unit, end-to-end and package tests (build/)" build
[[ -d build-asan ]] && run_suite "sanitizer build (build-asan/)" build-asan

# The second compiler: the whole Linux tree with clang++, without a warning,
# then its unit tests (the end-to-end tests of build/ are not repeated).
clang_tree() {
  echo "== clang++ build (build-clang/)"
  mkdir -p build-clang
  if ! CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release \
      >build-clang.configure.log 2>&1; then
    echo "   configure failed (see $ROOT/build-clang.configure.log)"
    failed=$((failed + 1))
    return
  fi
  if ! cmake --build build-clang -j "$JOBS" >build-clang.build.log 2>&1; then
    grep -E -A5 'error' build-clang.build.log | head -40
    echo "   build failed (see $ROOT/build-clang.build.log)"
    failed=$((failed + 1))
    return
  fi
  local warnings
  warnings=$(grep -E 'warning:' build-clang.build.log | sort -u)
  if [[ -n $warnings ]]; then
    echo "$warnings" | head -20
    echo "   built with warnings (see $ROOT/build-clang.build.log)"
    failed=$((failed + 1))
  else
    echo "   built without warnings"
    passed=$((passed + 1))
  fi
  run_suite "unit tests of the clang++ build (build-clang/)" build-clang -LE 'e2e|package'
}

# The fuzz targets, briefly, so that they keep building and running; each
# counts as one test. scripts/fuzz.sh runs them longer by hand.
fuzz_targets() {
  local secs=${PG_FUZZ_SECONDS:-20}
  echo "== fuzz targets, $secs s each (build-fuzz/)"
  local out rc
  out=$("$ROOT/scripts/fuzz.sh" "$secs" 2>&1)
  rc=$?
  echo "$out"
  local ok bad
  ok=$(grep -c '^   pelgrim-fuzz-.*: passed' <<<"$out")
  bad=$(grep -c '^   pelgrim-fuzz-.*: failed' <<<"$out")
  passed=$((passed + ok))
  failed=$((failed + bad))
  if [[ $rc -ne 0 && $bad -eq 0 ]]; then
    failed=$((failed + 1))  # the fuzz build itself failed
    return
  fi
  # Every target once over the seeds in the tree, as CTest runs them.
  run_suite "fuzz targets over their seeds (build-fuzz/)" build-fuzz -L fuzz
}

# The house style: every C++ file as the tree's .clang-format lays it out.
# scripts/format.sh rewrites the files that drift.
format_check() {
  echo "== format (clang-format)"
  local drift
  drift=$(cd "$ROOT" && cxx_sources | xargs clang-format --dry-run --Werror 2>&1 \
    | grep -oE '^[^: ]+\.(cpp|h):' | tr -d : | sort -u)
  if [[ -n $drift ]]; then
    echo "$drift" | sed 's/^/   drifts: /' | head -30
    echo "   $(wc -l <<<"$drift") files drift from .clang-format; scripts/format.sh lays them out"
    failed=$((failed + 1))
  else
    echo "   every C++ file follows .clang-format"
    passed=$((passed + 1))
  fi
}

# The house's static checks (.clang-tidy) over the core's and the Linux and
# headless backends' sources as build/ compiles them; any finding fails.
# scripts/tidy.sh runs the same by hand. About a minute on two cores.
tidy_check() {
  echo "== tidy (clang-tidy)"
  local out
  if out=$("$ROOT/scripts/tidy.sh" 2>&1); then
    echo "   $out"
    passed=$((passed + 1))
  else
    echo "$out" | head -30 | sed 's/^/   /'
    failed=$((failed + 1))
    logs+=("$ROOT/build/tidy.log")
  fi
}

# All need clang's tools; installed here when root, else skipped with the
# command that would install them.
if ensure_packages "${PG_CLANG_PACKAGES[@]}"; then
  format_check
  tidy_check
  clang_tree
  fuzz_targets
else
  echo "== format and tidy checks, clang++ build and fuzz targets: skipped, clang is not installed"
fi
if [[ -f build-win32/CTestTestfile.cmake ]]; then
  run_suite "Windows build under Wine (build-win32/)" build-win32
fi

[[ ${#logs[@]} -gt 0 ]] && echo "Failure logs: ${logs[*]}"
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
