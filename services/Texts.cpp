#include "services/Texts.h"

#include "services/Catalogue.h"

const char* const DesignedLanguage = "ja";
const char* const FallbackLanguage = "en";

namespace {

// One chosen language and its catalogue. Before any choice the texts are
// the source's own English.
struct TChosen {
  std::string Language = FallbackLanguage;
  TCatalogue Catalogue;
};
TChosen GWindow, GTerminal;
// Whether the windows' language still waits for its look at the installed
// faces (ChooseTexts), which the first window text takes.
bool GFacesUnchecked = false;

std::string Lookup(const TChosen& Chosen, std::string_view Id) {
  const std::string* t = Chosen.Catalogue.Find(Id);
  return t ? *t : std::string(Id);
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// "ja_JP.UTF-8@x" (or Windows' "ja-JP") as the catalogue names to try:
// "ja_JP", then "ja".
std::vector<std::string> CatalogueNames(std::string_view Locale) {
  Locale = Locale.substr(0, Locale.find_first_of(".@"));
  const size_t sep = Locale.find_first_of("_-");
  std::string language;
  for (char c : Locale.substr(0, sep)) language += Lower(c);
  if (language.empty()) return {};
  std::vector<std::string> names;
  if (sep != std::string_view::npos && sep + 1 < Locale.size()) {
    std::string territory;
    for (char c : Locale.substr(sep + 1)) territory += Upper(c);
    names.push_back(language + "_" + territory);
  }
  names.push_back(language);
  return names;
}

void Load(TChosen& Chosen, const std::string& Language, TResourceService& Resources) {
  Chosen.Language = Language;
  TResourceData d = Resources.ResourceBytes(CatalogueResource(Language));
  // A catalogue that does not read leaves the source's texts, which every
  // language falls back to.
  if (!d.Found() || !Chosen.Catalogue.Load(std::span<const uint8_t>(d.Data, d.Size)))
    Chosen.Catalogue = TCatalogue();
}

std::function<bool(const std::string&)> CataloguesIn(TResourceService& Resources) {
  return [&Resources](const std::string& Language) {
    return Resources.ResourceBytes(CatalogueResource(Language)).Found();
  };
}

// Asking which faces are installed is slow (fontconfig reads its whole
// configuration first), and a saver shows no text: the look is taken when a
// window text is first wanted, through the services installed then.
void CheckWindowFaces() {
  if (!GFacesUnchecked) return;
  const TServices& s = Services();
  if (s.Application == nullptr || s.Resources == nullptr) return;
  GFacesUnchecked = false;
  std::string all;
  GWindow.Catalogue.ForEach([&all](const std::string&, const std::string& text) { all += text; });
  if (!s.Application->CanDrawText(all)) Load(GWindow, FallbackLanguage, *s.Resources);
}

}  // namespace

std::string Tr(std::string_view Id) {
  CheckWindowFaces();
  return Lookup(GWindow, Id);
}

std::string TrTerm(std::string_view Id) {
  return Lookup(GTerminal, Id);
}

const std::string& WindowLanguage() {
  CheckWindowFaces();
  return GWindow.Language;
}

const std::string& TerminalLanguage() {
  return GTerminal.Language;
}

bool IsCLocale(std::string_view Locale) {
  std::string_view name = Locale.substr(0, Locale.find_first_of(".@"));
  return name == "C" || name == "POSIX";
}

std::vector<std::string> PosixLocales(const char* Language, const char* LcAll,
                                      const char* LcMessages, const char* Lang) {
  auto set = [](const char* v) { return v != nullptr && *v != '\0'; };
  std::string locale = set(LcAll) ? LcAll : set(LcMessages) ? LcMessages : set(Lang) ? Lang : "C";
  std::vector<std::string> out;
  if (!IsCLocale(locale) && set(Language)) {
    std::string_view list(Language);
    while (!list.empty()) {
      const size_t colon = list.find(':');
      std::string_view item = list.substr(0, colon);
      if (!item.empty()) out.emplace_back(item);
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
  }
  out.push_back(locale);
  return out;
}

TTextLanguages PickLanguages(const std::vector<std::string>& Wanted,
                             const std::function<bool(const std::string&)>& HasCatalogue) {
  for (const std::string& w : Wanted) {
    if (IsCLocale(w)) return {DesignedLanguage, FallbackLanguage};
    for (const std::string& name : CatalogueNames(w))
      if (HasCatalogue(name)) return {name, name};
  }
  return {FallbackLanguage, FallbackLanguage};
}

std::string CatalogueResource(std::string_view Language) {
  std::string name = "MO_";
  for (char c : Language) name += Upper(c);
  return name;
}

void ChooseTexts(const TServices& S) {
  TTextLanguages l = PickLanguages(S.System->UserLanguages(), CataloguesIn(*S.Resources));
  Load(GWindow, l.Window, *S.Resources);
  GFacesUnchecked = GWindow.Language != FallbackLanguage;
  Load(GTerminal, l.Terminal, *S.Resources);
}

void ChooseTerminalTexts(TSystemService& System, TResourceService& Resources) {
  TTextLanguages l = PickLanguages(System.UserLanguages(), CataloguesIn(Resources));
  Load(GTerminal, l.Terminal, Resources);
}
