#!/usr/bin/env bash
# Builds the Debian package build/pelgrim-saver_<version>_<arch>.deb with
# CPack from the Linux build in build/ (brought up to date first; made when
# missing). Its dependencies come from the libraries the program links.
# Prints the package's path.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$ROOT"

ensure_packages "${PG_PACKAGE_PACKAGES[@]}"
PG_BUILD_ONLY=1 "$ROOT/scripts/build.sh" >/dev/null
rm -f build/pelgrim-saver_*.deb
if ! (cd build && cpack -G DEB >cpack.log 2>&1); then
  cat build/cpack.log >&2
  echo "CPack failed; its log is build/cpack.log" >&2
  exit 1
fi
deb=$(ls build/pelgrim-saver_*.deb)
echo "$ROOT/$deb"
