#!/usr/bin/env bash
# Makes every download into build/ and prints their paths:
#   pelgrim-saver_<version>_<arch>.deb   the Debian package, with CPack from the
#                                        Linux build in build/
#   pelgrim-saver-<version>-win32.zip    Pelgrim.scr, a readme and the licence
#   pelgrim-saver-<version>-setup.exe    the Windows installer (NSIS)
# The two Windows ones are made in build-win32/ by its build (cross-compiled
# with mingw-w64). Each build is brought up to date first and made when
# missing. The stripped programs' debug information stays beside them, in
# build/stripped/ and build-win32/stripped/.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$ROOT"

ensure_packages "${PG_PACKAGE_PACKAGES[@]}" "${PG_WIN32_BUILD_PACKAGES[@]}"
PG_BUILD_ONLY=1 "$ROOT/scripts/build.sh" >/dev/null
rm -f build/pelgrim-saver_*.deb build/pelgrim-saver-*-win32.zip build/pelgrim-saver-*-setup.exe
if ! (cd build && cpack -G DEB >cpack.log 2>&1); then
  cat build/cpack.log >&2
  echo "CPack failed; its log is build/cpack.log" >&2
  exit 1
fi
deb=$(ls build/pelgrim-saver_*.deb)

# A Windows build made here for the downloads alone needs no tests.
if [[ ! -f build-win32/CMakeCache.txt ]]; then
  mkdir -p build-win32
  cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake \
    -DCMAKE_BUILD_TYPE=Release -DPG_BUILD_TESTS=OFF >build-win32.configure.log 2>&1 ||
    { cat build-win32.configure.log >&2; exit 1; }
fi
if ! cmake --build build-win32 -j "$JOBS" --target pg_win32_downloads >build-win32.package.log 2>&1; then
  grep -E -A5 'error|Error' build-win32.package.log | head -40 >&2
  echo "The Windows downloads failed; the log is build-win32.package.log" >&2
  exit 1
fi
cp build-win32/pelgrim-saver-*-win32.zip build-win32/pelgrim-saver-*-setup.exe build/
echo "$ROOT/$deb"
ls "$ROOT"/build/pelgrim-saver-*-win32.zip "$ROOT"/build/pelgrim-saver-*-setup.exe
