#!/usr/bin/env bash
# Lays out every C++ file of the tree by its .clang-format, in place; the
# format check of scripts/test.sh fails on any file this would change.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$ROOT"
ensure_packages clang-format
cxx_sources | xargs clang-format -i
echo "Formatted $(cxx_sources | wc -l) files."
