// What a form gives its window of its controls: every control once, in tab
// order, placed in the client area, and saying what kind of widget shows it.
#include "forms/Control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/Form.h"
#include "forms/StdControls.h"

namespace {

struct TRow {
  std::string Name;
  TControlKind Kind;
  int32_t Left, Top;
  bool operator==(const TRow&) const = default;
};

void PrintTo(const TRow& r, std::ostream* os) {
  *os << r.Name << " kind " << int(r.Kind) << " at " << r.Left << "," << r.Top;
}

std::vector<TRow> Rows(const std::vector<TWindowControl>& Controls) {
  std::vector<TRow> rows;
  for (const TWindowControl& wc : Controls)
    rows.push_back({wc.Control->Name, wc.Control->ControlKind(), wc.Left, wc.Top});
  return rows;
}

TEST(ControlTest, FormGivesItsControlsInTabOrderAtTheirPlacesInTheClientArea) {
  // Declared in another order than they are tabbed through; a box inside a
  // box; two buttons with the same tab order; a component that is no control.
  TClassTable classes;
  AddStdControlClasses(classes);
  classes["TComponent"] = [](TComponent* Owner, TComponent*) {
    return std::make_unique<TComponent>(Owner);
  };
  auto at = [](int l, int t, int order) {
    return R"("Left": )" + std::to_string(l) + R"(, "Top": )" + std::to_string(t) +
           R"(, "TabOrder": )" + std::to_string(order);
  };
  std::string text = R"({"Name": "F", "Class": "TForm", "Properties": {"Font.Height": -15},
    "Components": [
      {"Name": "Outer", "Class": "TGroupBox", "Properties": {)" +
                     at(10, 20, 1) + R"(}, "Components": [
        {"Name": "Inner", "Class": "TGroupBox", "Properties": {)" +
                     at(5, 6, 1) + R"(}, "Components": [
          {"Name": "Deep", "Class": "TEdit", "Properties": {)" +
                     at(1, 2, 0) + R"(}}]},
        {"Name": "Near", "Class": "TEdit", "Properties": {)" +
                     at(3, 4, 0) + R"(}}]},
      {"Name": "Tie", "Class": "TButton", "Properties": {)" +
                     at(100, 30, 2) + R"(}},
      {"Name": "Late", "Class": "TButton", "Properties": {)" +
                     at(100, 0, 2) + R"(}},
      {"Name": "Pad", "Class": "TComponent"},
      {"Name": "First", "Class": "TScrollBar", "Properties": {)" +
                     at(7, 8, 0) + R"(}}]})";
  TForm form(nullptr);
  TComponentDesc desc;
  TMethodTable methods;
  std::string error;
  ASSERT_TRUE(ParseFormDescription(text, desc, error)) << error;
  ASSERT_TRUE(LoadComponentTree(form, desc, classes, methods, error)) << error;

  TWindowControls controls = form.WindowControls();
  EXPECT_EQ(controls.Font, &form.Font);
  const std::vector<TRow> expected = {
      {"First", ckScrollBar, 7, 8},  {"Outer", ckGroupBox, 10, 20}, {"Near", ckEdit, 13, 24},
      {"Inner", ckGroupBox, 15, 26}, {"Deep", ckEdit, 16, 28},      {"Tie", ckButton, 100, 30},
      {"Late", ckButton, 100, 0},
  };
  EXPECT_EQ(Rows(controls.InTabOrder), expected);
}

TEST(ControlTest, ControlsMadeInCodeAreGivenAsTheyStandWhenTheWindowAsks) {
  // Tests and forms without a description add controls themselves; a control
  // of no standard kind is still given, for the window to leave out.
  TForm form(nullptr);
  auto add = [&](std::unique_ptr<TControl> c, const char* name, int32_t left, int32_t order) {
    c->Name = name;
    c->Left = left;
    c->TabOrder = order;
    return static_cast<TControl*>(form.InsertComponent(std::move(c)));
  };
  EXPECT_TRUE(form.WindowControls().InTabOrder.empty());
  TControl* box = add(std::make_unique<TControl>(&form, nullptr), "Plain", 40, 1);
  add(std::make_unique<TControl>(&form, box), "Child", 2, 0);
  add(std::make_unique<TControl>(&form, nullptr), "Front", 1, 0);
  const std::vector<TRow> expected = {
      {"Front", ckOther, 1, 0}, {"Plain", ckOther, 40, 0}, {"Child", ckOther, 42, 0}};
  EXPECT_EQ(Rows(form.WindowControls().InTabOrder), expected);
  box->TabOrder = -1;
  EXPECT_EQ(form.WindowControls().InTabOrder.front().Control, box);
}

}  // namespace
