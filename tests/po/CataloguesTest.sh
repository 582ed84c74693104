#!/usr/bin/env bash
# CataloguesTest.sh ROOT WORKDIR: every text the source marks for the
# catalogues is in the template po/pelgrim-saver.pot as the source has it
# now, and every catalogue po/*.po translates each of them (none missing,
# untranslated or fuzzy, none left over) with placeholders that msgfmt
# accepts. scripts/po.sh brings the files up to date.
set -u
root=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# The template, without what changes by itself (its date) or with the
# layout (where each text stands, line widths).
texts() {
  msgattrib --no-location --no-wrap --sort-output "$1" | grep -v '^"POT-Creation-Date:'
}
bash "$root/scripts/po.sh" --pot "$dir/now.pot" 2>"$dir/xgettext.log" ||
  fail "xgettext failed: $(cat "$dir/xgettext.log")"
if ! diff <(texts "$root/po/pelgrim-saver.pot") <(texts "$dir/now.pot") >"$dir/pot.diff"; then
  fail "po/pelgrim-saver.pot is not the source's (run scripts/po.sh):"
  head -40 "$dir/pot.diff"
fi

n=0
for po in "$root"/po/*.po; do
  n=$((n + 1))
  name=$(basename "$po")
  msgfmt --check -o /dev/null "$po" 2>"$dir/$name.msgfmt" ||
    fail "$name does not compile: $(cat "$dir/$name.msgfmt")"
  # Missing, untranslated and fuzzy entries are errors of msgcmp; entries the
  # source no longer has are its warnings.
  msgcmp "$po" "$dir/now.pot" >"$dir/$name.msgcmp" 2>&1 ||
    fail "$name lacks translations: $(head -20 "$dir/$name.msgcmp")"
  grep -q 'this message is not used' "$dir/$name.msgcmp" &&
    fail "$name holds texts the source has not: $(grep 'not used' "$dir/$name.msgcmp" | head -5)"
done
# The designed language and the one every other falls back to.
for l in ja en; do
  [[ -f $root/po/$l.po ]] || fail "no po/$l.po"
done

if [[ $fails -ne 0 ]]; then
  echo "$fails check(s) failed"
  exit 1
fi
echo "$n catalogues translate all $(grep -c '^msgid ' "$dir/now.pot") texts (the header counted)"
