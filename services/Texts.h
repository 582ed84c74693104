// The texts the program shows a person, in the user's language. The source
// writes each text in English, marked with Tr, TrTerm or TrMark; the
// catalogues (po/<language>.po, compiled in as the resources
// "MO_<LANGUAGE>") give each in their language, the Japanese one holding the
// designed texts. The windows and boxes have a language, and the messages
// written on a terminal have one: the same, but in the C locale, where the
// windows show the designed Japanese texts and the terminal stays in plain
// English, as a program without translations writes it there.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/Services.h"

// The language of the designed texts, and the one for every language that has
// no catalogue (or whose texts no installed face can draw).
extern const char* const DesignedLanguage;  // "ja"
extern const char* const FallbackLanguage;  // "en"

// Marks Id for the catalogues where a table holds it; it is translated where
// it is shown.
constexpr const char* TrMark(const char* Id) {
  return Id;
}
// Id in the language of the windows and boxes: the catalogue's translation,
// or Id itself where the catalogue has none.
std::string Tr(std::string_view Id);
// Id in the language of the messages on the terminal.
std::string TrTerm(std::string_view Id);

// The languages chosen, as catalogue names ("ja", "en", "pt_BR").
const std::string& WindowLanguage();
const std::string& TerminalLanguage();

// Whether Locale is the C locale by one of its names: "C", "POSIX", and
// either with a codeset or modifier ("C.UTF-8").
bool IsCLocale(std::string_view Locale);
// The locales a POSIX system asks for, best first, read from its variables
// as gettext reads them (a null or empty value is unset): the locale is the
// first of LC_ALL, LC_MESSAGES and LANG that is set, else "C"; LANGUAGE, a
// list of languages separated by colons, comes before it unless that locale
// is the C locale, which ignores it.
std::vector<std::string> PosixLocales(const char* Language, const char* LcAll,
                                      const char* LcMessages, const char* Lang);

struct TTextLanguages {
  std::string Window, Terminal;
};
// The languages for a user who asks for Wanted (locale or language names,
// best first: "ja_JP.UTF-8", "en-US", "de", "C"). The first that is the C
// locale, or that has a catalogue (HasCatalogue, asked for "pt_BR" and then
// "pt" for a name "pt_BR.UTF-8"), decides; with none, FallbackLanguage.
TTextLanguages PickLanguages(const std::vector<std::string>& Wanted,
                             const std::function<bool(const std::string&)>& HasCatalogue);
// The resource that holds the catalogue of Language: "MO_JA" for "ja".
std::string CatalogueResource(std::string_view Language);

// Chooses both languages for the user of S.System, from the catalogues among
// S.Resources, and loads their catalogues. The windows' language falls back
// to FallbackLanguage where the application can draw its texts in no face;
// that is asked of the installed services when a window text is first
// wanted (Tr, WindowLanguage), not here: the saver shows none.
void ChooseTexts(const TServices& S);
// Chooses only the terminal's language, for messages written before the
// services are installed.
void ChooseTerminalTexts(TSystemService& System, TResourceService& Resources);
