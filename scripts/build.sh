#!/usr/bin/env bash
# Builds everything: build/ (Linux and headless), build-asan/ (core and tests
# under AddressSanitizer and UBSan), build-win32/ (the Windows .scr, when the
# cross toolchain is part of the tree). Installs missing Debian packages first.
#
# PG_NO_ASAN=1 and PG_NO_WIN32=1 skip those builds (for a quicker edit cycle).
# PG_BUILD_ONLY=1 makes only the program and the recorder in build/, with only
# the packages that takes (scripts/run.sh, scripts/package.sh); a build/ made
# before keeps its options then, tests and all.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$ROOT"

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log" >&2; return 1; }
  if ! cmake --build "$dir" -j "$JOBS" >"$dir.build.log" 2>&1; then
    grep -E -A5 'error|Error' "$dir.build.log" | head -80 >&2
    echo "Build of $dir failed; the whole log is $dir.build.log" >&2
    return 1
  fi
  grep -E 'warning:' "$dir.build.log" | sort -u | head -20 || true
}

mkdir -p build
if [[ -n ${PG_BUILD_ONLY:-} ]]; then
  ensure_packages "${PG_BUILD_PACKAGES[@]}"
  options=()
  [[ -f build/CMakeCache.txt ]] || options=(-DPG_BUILD_TESTS=OFF -DPG_BUILD_BENCH=OFF)
  echo "== build/"
  configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
  echo "Build done."
  exit 0
fi

ensure_packages "${PG_PACKAGES[@]}"
echo "== build/"
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPG_BUILD_TESTS=ON -DPG_BUILD_BENCH=ON

if [[ -z ${PG_NO_ASAN:-} ]]; then
  mkdir -p build-asan
  echo "== build-asan/"
  configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DPG_SANITIZE=ON
fi

if [[ -z ${PG_NO_WIN32:-} && -f cmake/toolchain-mingw32.cmake ]]; then
  ensure_packages "${PG_WIN32_PACKAGES[@]}"
  mkdir -p build-win32
  echo "== build-win32/"
  configure_and_build build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake \
    -DCMAKE_BUILD_TYPE=Release
fi
echo "Build done."
