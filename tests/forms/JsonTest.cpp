// The JSON reader of the form descriptions.
#include "forms/Json.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonTest, ReadsValuesAndKeepsMemberOrder) {
  TJsonValue v;
  std::string error;
  // The spaces around the object must be accepted, and -2.5e1 must read as -25.
  ASSERT_TRUE(
      ParseJson(R"( {"z": 1, "a": [true, false, null, -2.5e1], "m": {"k": "v"}} )", v, error))
      << error;
  ASSERT_EQ(v.Kind, TJsonValue::jkObject);
  ASSERT_EQ(v.Members.size(), 3u);
  EXPECT_EQ(v.Members[0].first, "z");
  EXPECT_EQ(v.Members[1].first, "a");
  EXPECT_EQ(v.Members[2].first, "m");
  // Find returns a null pointer for a missing member, so the dereference relies on the member
  // checks above.
  const TJsonValue& a = *v.Find("a");
  ASSERT_EQ(a.Items.size(), 4u);
  EXPECT_TRUE(a.Items[0].Bool);
  EXPECT_EQ(a.Items[2].Kind, TJsonValue::jkNull);
  EXPECT_EQ(a.Items[3].Number, -25.0);
  EXPECT_EQ(v.Find("m")->Find("k")->String, "v");
  EXPECT_EQ(v.Find("missing"), nullptr);
}

TEST(JsonTest, StringsDecodeToUtf8) {
  TJsonValue v;
  std::string error;
  ASSERT_TRUE(ParseJson(R"("a\"\\\/\n\t\u00e9\u30bb\ud83d\ude00セ")", v, error)) << error;
  EXPECT_EQ(v.String, "a\"\\/\n\t\xC3\xA9\xE3\x82\xBB\xF0\x9F\x98\x80\xE3\x82\xBB");
}

TEST(JsonTest, RefusesMalformedText) {
  // Among these are either half of a surrogate pair alone, a raw line break inside a string, text
  // after the value, and a number too large for a double.
  const char* bad[] = {
      "",      "{",       "{\"a\":}",    "{\"a\" 1}",   "[1,]",  "[1 2]",
      "\"abc", "\"\\x\"", "\"\\ud800\"", "\"\\udc00\"", "01",    "1.",
      "-",     "tru",     "{\"a\":1} x", "\"a\nb\"",    "{1:2}", "1e999",
  };
  for (const char* text : bad) {
    TJsonValue v;
    std::string error;
    EXPECT_FALSE(ParseJson(text, v, error)) << text;
    EXPECT_NE(error.find("byte"), std::string::npos) << text << ": " << error;
  }
  std::string deep(10000, '[');
  TJsonValue v;
  std::string error;
  EXPECT_FALSE(ParseJson(deep, v, error)) << "nesting is limited";
}

}  // namespace
