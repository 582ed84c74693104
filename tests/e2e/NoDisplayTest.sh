#!/usr/bin/env bash
# NoDisplayTest.sh SAVER WORKDIR: the program started where there is no X
# display at all. The windowed modes say why they cannot open and fail; the
# preview does nothing and the password answer still reaches the user.
set -u
exe=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir/run" && chmod 700 "$dir/run"
cp "$exe" "$dir/pelgrim-saver"
# The dialog's and the box's GTK face, beside the program as in the build.
module=$(dirname "$exe")/pelgrim-saver-gtk.so
[[ ! -e $module ]] || cp "$module" "$dir/"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# expect CODE MESSAGE ARGS...: the exit code, and a text the error output holds
# (empty: no output at all), in the locale $locale.
locale=C.UTF-8
expect() {
  local want=$1 says=$2; shift 2
  local out rc
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u GDK_BACKEND \
          -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$locale" \
          XDG_RUNTIME_DIR="$dir/run" timeout 30 "$dir/pelgrim-saver" "$@" 2>&1 >/dev/null)
  rc=$?
  [[ $rc -eq $want ]] || fail "exit code $rc, not $want, for [$*] in $locale (output: $out)"
  if [[ -z $says ]]; then
    [[ -z $out ]] || fail "output for [$*] in $locale: $out"
  else
    [[ $out == *"$says"* ]] || fail "no \"$says\" for [$*] in $locale (output: $out)"
  fi
}
expect 1 "Pelgrim: " /S
expect 1 "Pelgrim: " -s
expect 1 "Pelgrim: " /C
expect 1 "Pelgrim: " /c:1234
expect 1 "Pelgrim: "
expect 0 "" /P 1234
# The box's own texts: the designed ones in the C locale and in Japanese,
# English in any other locale; the program's messages the same, but plain
# English in the C locale.
expect 0 "Pelgrimセーバー: パスワードは使えません。" /A
expect 1 "cannot open the display" /C
locale=ja_JP.UTF-8
expect 0 "Pelgrimセーバー: パスワードは使えません。" /A
expect 1 "のディスプレイを開けません" /C
locale=en_US.UTF-8
expect 0 "Pelgrim Saver: Passwords cannot be used." /A
expect 1 "cannot open the display for the window \"Pelgrim - Pelgrim Saver Settings\"" /C

if [[ $fails -ne 0 ]]; then
  echo "$fails check(s) failed"
  exit 1
fi
echo "all no-display checks passed"
