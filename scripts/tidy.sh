#!/usr/bin/env bash
# Runs the checks of .clang-tidy over the sources of the core and of the Linux
# and headless backends, as build/ compiles them (build/compile_commands.json;
# build/ is made first when missing), JOBS files at a time. Prints each finding
# once and ends non-zero when there is any. The whole run's output is
# build/tidy.log.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
cd "$ROOT"

ensure_packages clang-tidy || exit 1
if [[ ! -f build/compile_commands.json ]]; then
  PG_NO_ASAN=1 PG_NO_WIN32=1 "$ROOT/scripts/build.sh" >/dev/null || exit 1
fi
core='base|graphics|services|forms|resources|shotlist|game|ginput|settings|saver|app'
run-clang-tidy-14 -p build -j "$JOBS" -quiet "^$ROOT/($core|backends/(ini|headless|linux))/" \
  >build/tidy.log 2>&1
rc=$?
# A header's finding comes once for every file that includes it.
# (clang-tidy colours its findings; the colour codes go.)
sed -i -E 's/\x1b\[[0-9;]*m//g' build/tidy.log
findings=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' build/tidy.log \
  | sed -E "s#^$ROOT/##; s#^build[^/]*/layers/pg_[a-z0-9_]+/##; s#,-warnings-as-errors\]#]#" \
  | sort -u)
if [[ -n $findings ]]; then
  echo "$findings"
  echo "findings: $(wc -l <<<"$findings") (the whole output: build/tidy.log)"
  exit 1
fi
if [[ $rc -ne 0 ]]; then
  grep -E 'error' build/tidy.log | head -20
  echo "clang-tidy failed (see build/tidy.log)"
  exit 1
fi
echo "no findings in $(grep -c '^clang-tidy' build/tidy.log) files"
