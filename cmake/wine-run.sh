#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARGS...]: runs a cross-built program under Wine
# in the 32-bit prefix PREFIX, creating that prefix on first use. Parallel
# callers wait on a lock so that the prefix is initialised exactly once.
set -euo pipefail
# Wine takes only an absolute prefix.
prefix=$(realpath -m "$1"); shift
export WINEPREFIX=$prefix WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko prompts: the tests need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Japanese Windows runs the program's ANSI calls in code page 932; Wine takes
# its code page from the locale.
export LC_ALL=${PG_WINE_LOCALE:-ja_JP.UTF-8}

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [[ ! -f $prefix/.pg-ready ]]; then
  rm -rf "$prefix"
  {
    wineboot -i &&
    # Windows unmanaged by the (absent) window manager: else Wine waits two
    # seconds for each hide and destroy to be acknowledged by it.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
  } </dev/null >"$prefix.init.log" 2>&1 || { cat "$prefix.init.log" >&2; exit 1; }
  wineserver -w
  touch "$prefix/.pg-ready"
fi
flock -u 9
exec 9>&-
# Wine's server for the prefix quits with its last program; a program that
# connects just then dies at once with "wine client error", before any of
# its own code runs. That one failure of Wine's is run again, once.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
exec 3>&1
for attempt in 1 2; do
  set +e
  wine "$@" </dev/null 2>&1 1>&3 3>&- | tee "$log" >&2
  rc=${PIPESTATUS[0]}
  set -e
  if [[ $rc -eq 0 || $attempt -eq 2 ]] || ! grep -q '^wine client error:' "$log"; then
    exit "$rc"
  fi
  echo "wine-run.sh: Wine lost its server; running $1 again" >&2
done
