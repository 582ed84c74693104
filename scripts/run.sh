#!/usr/bin/env bash
# Builds, then runs the program.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$ROOT"
PG_NO_ASAN=1 PG_NO_WIN32=1 "$ROOT/scripts/build.sh"
