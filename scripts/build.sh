#!/usr/bin/env bash
# Builds everything: build/ (Linux and headless), build-asan/ (core and tests
# under AddressSanitizer and UBSan), build-win32/ (the Windows .scr, when the
# cross toolchain is part of the tree). Installs missing Debian packages first.
#
# PG_NO_ASAN=1 and PG_NO_WIN32=1 skip those builds (for a quicker edit cycle).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$ROOT"

ensure_packages "${PG_PACKAGES[@]}"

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
echo "== build/"
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo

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
