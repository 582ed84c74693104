#!/usr/bin/env bash
# Brings the message catalogues up to date with the source: extracts every
# text marked with Tr, TrTerm or TrMark into po/pelgrim-saver.pot (xgettext),
# then merges it into each po/<language>.po (msgmerge), where new texts show
# as untranslated and changed ones as fuzzy, for a translator to finish.
#
# A new language is one new catalogue:
#   msginit -i po/pelgrim-saver.pot -l de_DE.UTF-8 --no-translator -o po/de.po
# then translate its entries; the build takes every po/*.po.
#
#   scripts/po.sh           update the template and the catalogues
#   scripts/po.sh --pot OUT only extract the template, to OUT
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$ROOT"

# The program's own sources, in a fixed order; the tests, fuzz targets and
# benchmarks show nobody a text.
pot_sources() {
  find app backends base forms game ginput graphics resources saver services settings shotlist \
    tools -name '*.cpp' -o -name '*.h' | LC_ALL=C sort
}

extract() {
  xgettext --from-code=UTF-8 --language=C++ --keyword --keyword=Tr --keyword=TrTerm \
    --keyword=TrMark --add-comments=TRANSLATORS: --add-location=file --sort-by-file --package-name=pelgrim-saver \
    --msgid-bugs-address=pelgrim-saver@localhost --copyright-holder="Pelgrim Saver developers" -o "$1" $(pot_sources)
}

if [[ ${1:-} == --pot ]]; then
  extract "$2"
  exit 0
fi
# Only a change of the texts, not of the date, makes a new template.
new=$(mktemp)
trap 'rm -f "$new"' EXIT
extract "$new"
if ! diff -q <(grep -v '^"POT-Creation-Date:' "$new") \
    <(grep -v '^"POT-Creation-Date:' po/pelgrim-saver.pot 2>/dev/null) >/dev/null; then
  cp "$new" po/pelgrim-saver.pot
fi
for po in po/*.po; do
  msgmerge --quiet --update --backup=none --no-fuzzy-matching --add-location=file "$po" po/pelgrim-saver.pot
done
echo "po/pelgrim-saver.pot: $(grep -c '^msgid ' po/pelgrim-saver.pot) entries (with the header)"
