// The form font on the real font functions: Japanese captions and the Latin
// letters among them readable whatever faces the system has, and the
// designed face kept wherever it can draw them.
#include "backends/win32/Win32Fonts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pgwin::FaceInstalled;
using pgwin::FontHasGlyphs;
using pgwin::FormLogFont;

TFont Font(const std::string& Name, int32_t Charset) {
  TFont f;
  f.Name = Name;
  f.Charset = Charset;
  f.Height = -15;
  return f;
}

// The dialog's captions: the Latin letters of its buttons and second group
// box, and Japanese from the others.
const wchar_t* const Latin = L"OK Cancel (POINTS) 0123456789";
const wchar_t* const Japanese =
    L"\u6A19\u6E96\u30A4\u30F3\u30BF\u30FC\u30D0\u30EB\uFF08\u79D2\uFF09";

TEST(Win32FontsTest, TheDialogsFontDrawsItsLatinAndJapaneseCaptions) {
  const LOGFONTW lf = FormLogFont(Font("ＭＳ ゴシック", SHIFTJIS_CHARSET));
  EXPECT_TRUE(FaceInstalled(lf.lfFaceName, SHIFTJIS_CHARSET)) << lf.lfFaceName;
  EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(lf.lfHeight, -15);
  EXPECT_TRUE(FontHasGlyphs(lf, Latin)) << lf.lfFaceName;
  EXPECT_TRUE(FontHasGlyphs(lf, Japanese)) << lf.lfFaceName;
}

TEST(Win32FontsTest, AnInstalledDesignedFaceWithLatinLettersIsKept) {
  // The Japanese face the test machine has.
  if (!FaceInstalled(L"IPAGothic", SHIFTJIS_CHARSET)) GTEST_SKIP() << "IPAGothic is missing";
  const LOGFONTW lf = FormLogFont(Font("IPAGothic", SHIFTJIS_CHARSET));
  EXPECT_EQ(std::wstring(lf.lfFaceName), L"IPAGothic");
}

TEST(Win32FontsTest, AnInstalledFaceWithoutLatinLettersIsPassedOver) {
  // Installed for Shift-JIS, yet without a single Latin letter: the face
  // that a Western Wine gives in place of a missing Japanese one.
  const wchar_t* face = L"Droid Sans Fallback";
  if (!FaceInstalled(face, SHIFTJIS_CHARSET)) GTEST_SKIP() << "Droid Sans Fallback is missing";
  LOGFONTW bare{};
  bare.lfHeight = -15;
  bare.lfCharSet = SHIFTJIS_CHARSET;
  wcscpy(bare.lfFaceName, face);
  ASSERT_FALSE(FontHasGlyphs(bare, L"OK"));
  const LOGFONTW lf = FormLogFont(Font("Droid Sans Fallback", SHIFTJIS_CHARSET));
  EXPECT_NE(std::wstring(lf.lfFaceName), face);
  EXPECT_TRUE(FontHasGlyphs(lf, Latin)) << lf.lfFaceName;
  EXPECT_TRUE(FontHasGlyphs(lf, Japanese)) << lf.lfFaceName;
}

TEST(Win32FontsTest, WithNoFaceToStandInTheSystemsDialogFaceIsTaken) {
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof m;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
  ASSERT_FALSE(FaceInstalled(L"No Such Face At All", DEFAULT_CHARSET));
  const LOGFONTW lf = FormLogFont(Font("No Such Face At All", DEFAULT_CHARSET));
  EXPECT_EQ(std::wstring(lf.lfFaceName), m.lfMessageFont.lfFaceName);
  EXPECT_EQ(lf.lfCharSet, m.lfMessageFont.lfCharSet);
  EXPECT_EQ(lf.lfHeight, -15);  // in the form's size
}

// The English dialog's font: the system's own face for dialogs, with every
// Latin letter, in the form's size, in either locale.
TEST(Win32FontsTest, TheUiFaceIsTheMessageFontsAndDrawsLatin) {
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof m;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
  TFont f = Font("ＭＳ ゴシック", SHIFTJIS_CHARSET);
  f.UiFace = true;
  const LOGFONTW lf = FormLogFont(f);
  EXPECT_TRUE(FontHasGlyphs(lf, L"Interval (milliseconds) Total mana Defaults")) << lf.lfFaceName;
  EXPECT_EQ(lf.lfHeight, -15);
  LOGFONTW message = m.lfMessageFont;
  message.lfHeight = -15;
  if (FontHasGlyphs(message, L"OK Cancel")) {
    EXPECT_EQ(std::wstring(lf.lfFaceName), m.lfMessageFont.lfFaceName);
  }
}

TEST(Win32FontsTest, SomeFaceDrawsTheJapaneseTextsButNoneAnUnassignedCharacter) {
  EXPECT_TRUE(pgwin::SomeFaceDraws(Japanese));
  EXPECT_TRUE(pgwin::SomeFaceDraws(L"Passwords cannot be used.\n"));
  EXPECT_FALSE(pgwin::SomeFaceDraws(L"OK \u2FFF"));
}

}  // namespace
