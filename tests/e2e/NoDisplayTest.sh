#!/usr/bin/env bash
# NoDisplayTest.sh SAVER WORKDIR: the program started where there is no X
# display at all. The windowed modes say why they cannot open and fail; the
# preview does nothing and the password answer still reaches the user.
set -u
exe=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir/run" && chmod 700 "$dir/run"
cp "$exe" "$dir/pelgrim-saver"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# expect CODE MESSAGE ARGS...: the exit code, and a text the error output holds
# (empty: no output at all).
expect() {
  local want=$1 says=$2; shift 2
  local out rc
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u GDK_BACKEND \
          XDG_RUNTIME_DIR="$dir/run" timeout 30 "$dir/pelgrim-saver" "$@" 2>&1 >/dev/null)
  rc=$?
  [[ $rc -eq $want ]] || fail "exit code $rc, not $want, for [$*] (output: $out)"
  if [[ -z $says ]]; then
    [[ -z $out ]] || fail "output for [$*]: $out"
  else
    [[ $out == *"$says"* ]] || fail "no \"$says\" for [$*] (output: $out)"
  fi
}
expect 1 "Pelgrim: " /S
expect 1 "Pelgrim: " -s
expect 1 "Pelgrim: " /C
expect 1 "Pelgrim: " /c:1234
expect 1 "Pelgrim: "
expect 0 "" /P 1234
expect 0 "パスワードは使えません。" /A

if [[ $fails -ne 0 ]]; then
  echo "$fails check(s) failed"
  exit 1
fi
echo "all no-display checks passed"
