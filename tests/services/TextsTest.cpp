// The language of the texts: chosen from the locale as gettext chooses, the
// designed Japanese texts for Japanese and the C locale, English for every
// other language and where no face can draw Japanese; and the compiled-in
// catalogues behind it.
#include "services/Texts.h"

#include <gtest/gtest.h>

#include <set>

#include "backends/headless/Headless.h"
#include "services/Catalogue.h"

namespace {

TEST(TextsTest, LanguagesFromTheLocaleVariablesAsGettextReadsThem) {
  // The catalogues this program has.
  auto has = [](const std::string& l) { return l == "ja" || l == "en"; };
  struct TCase {
    const char *Language, *LcAll, *LcMessages, *Lang;
    const char *Window, *Terminal;
  };
  const TCase cases[] = {
      // Nothing set is the C locale: the designed texts, plain English messages.
      {nullptr, nullptr, nullptr, nullptr, "ja", "en"},
      {"", "", "", "", "ja", "en"},
      {nullptr, nullptr, nullptr, "C", "ja", "en"},
      {nullptr, nullptr, nullptr, "C.UTF-8", "ja", "en"},
      {nullptr, "POSIX", nullptr, "en_US.UTF-8", "ja", "en"},
      // The C locale ignores LANGUAGE.
      {"en", nullptr, nullptr, "C.UTF-8", "ja", "en"},
      {"ja", "C", nullptr, "ja_JP.UTF-8", "ja", "en"},
      // A Japanese locale by any of its names.
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8", "ja", "ja"},
      {nullptr, nullptr, nullptr, "ja_JP.eucJP", "ja", "ja"},
      {nullptr, nullptr, nullptr, "ja", "ja", "ja"},
      {nullptr, nullptr, nullptr, "ja_JP@cjknarrow", "ja", "ja"},
      // English, and English for every language without a catalogue.
      {nullptr, nullptr, nullptr, "en_US.UTF-8", "en", "en"},
      {nullptr, nullptr, nullptr, "en_GB", "en", "en"},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", "en", "en"},
      {nullptr, nullptr, nullptr, "zh_CN.UTF-8", "en", "en"},
      // LC_ALL before LC_MESSAGES before LANG.
      {nullptr, "en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", "en", "en"},
      {nullptr, nullptr, "ja_JP.UTF-8", "en_US.UTF-8", "ja", "ja"},
      {nullptr, "", "en_US.UTF-8", "ja_JP.UTF-8", "en", "en"},
      // LANGUAGE first, its first language with a catalogue, then the locale.
      {"ja", nullptr, nullptr, "en_US.UTF-8", "ja", "ja"},
      {"de:fr:ja", nullptr, nullptr, "en_US.UTF-8", "ja", "ja"},
      {"de:fr", nullptr, nullptr, "ja_JP.UTF-8", "ja", "ja"},
      {"en_GB:ja", nullptr, nullptr, "ja_JP.UTF-8", "en", "en"},
      {":", nullptr, nullptr, "ja_JP.UTF-8", "ja", "ja"},
  };
  for (const TCase& c : cases) {
    auto shown = [](const char* v) { return v ? "\"" + std::string(v) + "\"" : std::string("-"); };
    SCOPED_TRACE("LANGUAGE " + shown(c.Language) + ", LC_ALL " + shown(c.LcAll) + ", LC_MESSAGES " +
                 shown(c.LcMessages) + ", LANG " + shown(c.Lang));
    TTextLanguages l = PickLanguages(PosixLocales(c.Language, c.LcAll, c.LcMessages, c.Lang), has);
    EXPECT_EQ(l.Window, c.Window);
    EXPECT_EQ(l.Terminal, c.Terminal);
  }
}

TEST(TextsTest, ATerritoryCatalogueComesBeforeItsLanguageAndWindowsTagsCountAlike) {
  const std::set<std::string> have{"ja", "en", "pt", "pt_BR"};
  auto has = [&have](const std::string& l) { return have.count(l) != 0; };
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"pt_BR.UTF-8"}, "pt_BR"}, {{"pt_PT.UTF-8"}, "pt"},    {{"ja-JP"}, "ja"}, {{"en-US"}, "en"},
      {{"pt-br"}, "pt_BR"},       {{"fr-FR", "ja-JP"}, "ja"}, {{}, "en"},        {{"", "ja"}, "ja"},
  };
  for (const auto& [wanted, language] : cases) {
    std::string shown;
    for (const std::string& w : wanted) shown += "[" + w + "]";
    EXPECT_EQ(PickLanguages(wanted, has).Window, language) << shown;
  }
  EXPECT_EQ(CatalogueResource("pt_BR"), "MO_PT_BR");
}

// The catalogues the build compiles in, one per language, each with every
// text of the other.
TEST(TextsTest, EveryCompiledInCatalogueHasTheSameTexts) {
  TEmbeddedResources resources;
  std::set<std::string> ids[2];
  const char* languages[] = {"ja", "en"};
  for (int i = 0; i < 2; ++i) {
    TResourceData d = resources.ResourceBytes(CatalogueResource(languages[i]));
    ASSERT_TRUE(d.Found()) << languages[i];
    TCatalogue c;
    ASSERT_TRUE(c.Load(std::span<const uint8_t>(d.Data, d.Size))) << languages[i];
    c.ForEach([&](const std::string& id, const std::string&) { ids[i].insert(id); });
  }
  EXPECT_EQ(ids[0], ids[1]);
  EXPECT_GT(ids[0].size(), 10u);
}

class ChooseTextsTest : public ::testing::Test {
 protected:
  THeadlessServices Env;
  void Choose(std::vector<std::string> Languages) {
    Env.System.Languages = std::move(Languages);
    Env.Install();
  }
};

TEST_F(ChooseTextsTest, WindowsAndTerminalFollowTheUser) {
  const std::string designed =
      "\xE3\x83\x91\xE3\x82\xB9\xE3\x83\xAF\xE3\x83\xBC\xE3\x83\x89\xE3\x81"
      "\xAF\xE4\xBD\xBF\xE3\x81\x88\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93"
      "\xE3\x80\x82";  // パスワードは使えません。
  Choose({"ja_JP.UTF-8"});
  EXPECT_EQ(WindowLanguage(), "ja");
  EXPECT_EQ(Tr("Passwords cannot be used."), designed);
  EXPECT_EQ(TrTerm("Options:\n"),
            "\xE3\x82\xAA\xE3\x83\x97\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3:\n");
  Choose({"C"});
  EXPECT_EQ(Tr("Passwords cannot be used."), designed);
  EXPECT_EQ(TrTerm("Options:\n"), "Options:\n");
  Choose({"en_US.UTF-8"});
  EXPECT_EQ(WindowLanguage(), "en");
  EXPECT_EQ(Tr("Passwords cannot be used."), "Passwords cannot be used.");
  // A text no catalogue has stays as the source wrote it.
  EXPECT_EQ(Tr("no such text"), "no such text");
}

TEST_F(ChooseTextsTest, JapaneseThatNoFaceCanDrawFallsBackToEnglishInTheWindowsOnly) {
  Env.Application.LatinFacesOnly = true;
  Env.Application.FaceLooks = 0;
  Choose({"ja_JP.UTF-8"});
  // The faces are looked at once, with the first window text, not at the
  // choice: a saver that shows no text never waits for them.
  EXPECT_EQ(Env.Application.FaceLooks, 0);
  EXPECT_EQ(WindowLanguage(), "en");
  EXPECT_EQ(Env.Application.FaceLooks, 1);
  EXPECT_EQ(Tr("Pelgrim Saver"), "Pelgrim Saver");
  // The terminal draws with faces of its own.
  EXPECT_EQ(TerminalLanguage(), "ja");
  Choose({"C"});
  EXPECT_EQ(WindowLanguage(), "en");
  // English needs no other face.
  Choose({"en_US.UTF-8"});
  EXPECT_EQ(WindowLanguage(), "en");
}

}  // namespace
