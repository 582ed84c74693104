// Filling translated patterns, and breaking terminal text into lines where
// Japanese takes two columns a character and has no blanks between words.
#include "base/TextFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFormatTest, PlacesTakeTheirValuesInOrderOrByNumber) {
  struct TCase {
    const char* Pattern;
    const char* Out;
  } cases[] = {
      {"'%s' is too large (at most %s)", "'a' is too large (at most b)"},
      {"%2$s: %1$s", "b: a"},
      {"%1$s, %1$s and %s", "a, a and b"},
      {"100%% of %s", "100% of a"},
      {"no places", "no places"},
      // Places of other forms, or without a value, stay as written.
      {"%d %s", "%d a"},
      {"%3$s", "%3$s"},
      {"%0$s", "%0$s"},
      {"%2s", "%2s"},
      {"%s %s %s", "a b %s"},
      {"ends in %", "ends in %"},
  };
  for (const TCase& c : cases) EXPECT_EQ(FormatText(c.Pattern, {"a", "b"}), c.Out) << c.Pattern;
}

TEST(TextFormatTest, WideCharactersTakeTwoColumns) {
  EXPECT_EQ(TextColumns("OK"), 2u);
  EXPECT_EQ(TextColumns("\xE6\xA8\x99\xE6\xBA\x96"), 4u);         // 標準
  EXPECT_EQ(TextColumns("\xEF\xBC\x88POINTS\xEF\xBC\x89"), 10u);  // （POINTS）
  EXPECT_EQ(TextColumns("\xC3\xA9t\xC3\xA9"), 3u);                // été
  EXPECT_EQ(TextColumns("\xFF\xFE"), 2u);                         // not UTF-8
}

TEST(TextFormatTest, LinesBreakAtBlanksAndBetweenJapaneseCharacters) {
  // Blanks: the first word goes on the caller's line, the rest indented.
  EXPECT_EQ(WrapText("print this help and exit", 6, 6, 20), "print this\n      help and exit\n");
  EXPECT_EQ(WrapText("a veryveryverylongword b", 2, 2, 10), "a\n  veryveryverylongword\n  b\n");
  EXPECT_EQ(WrapText("", 0, 0, 10), "\n");
  // 9 columns hold four Japanese characters; a line breaks between any two,
  // but not before "、" or "）", nor after "（".
  const std::string text =
      "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x80\x81"   // あいうえ、
      "\xE3\x81\x8A\xEF\xBC\x88\xE3\x81\x8B\xE3\x81\x8D\xEF\xBC\x89";  // お（かき）
  EXPECT_EQ(WrapText(text, 0, 0, 9),
            "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\n"                // あいう
            "\xE3\x81\x88\xE3\x80\x81\xE3\x81\x8A\n"                // え、お
            "\xEF\xBC\x88\xE3\x81\x8B\xE3\x81\x8D\xEF\xBC\x89\n");  // （かき）
  // Latin words among Japanese keep their blanks and stay whole.
  EXPECT_EQ(WrapText("X \xE3\x81\xAE ID \xE3\x81\xAB", 0, 0, 6),
            "X \xE3\x81\xAE\nID \xE3\x81\xAB\n");  // "X の" "ID に"
}

}  // namespace
