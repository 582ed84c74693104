#include "forms/Edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(EditTest, EqualTextIsIgnoredAnyOtherFiresOnceWithTheNewText) {
  TEdit edit(nullptr, nullptr);
  edit.SetText("50");  // before a handler is bound, as a form description loads it
  std::vector<std::string> seen;
  int views = 0;
  edit.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &edit);
    seen.push_back(edit.Text());
  };
  edit.OnViewUpdate = [&] { ++views; };

  edit.SetText("50");
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(views, 0);

  edit.SetText("5");
  edit.SetText("");
  edit.SetText("");
  EXPECT_EQ(seen, (std::vector<std::string>{"5", ""}));
  EXPECT_EQ(views, 2);
}

TEST(EditTest, HandlerThatRewritesTheTextSettlesWhenItWritesTheSameAgain) {
  // A handler that normalises the text (as the dialog's number link does)
  // re-enters SetText once; the second pass finds the text unchanged.
  TEdit edit(nullptr, nullptr);
  int calls = 0;
  edit.OnChange = [&](TObject*) {
    ++calls;
    edit.SetText(edit.Text() == "080" ? "80" : edit.Text());
  };
  edit.SetText("080");
  EXPECT_EQ(edit.Text(), "80");
  EXPECT_EQ(calls, 2);
}

}  // namespace
