// The standard control classes as a form description builds them: nesting,
// stored order, the form's font, and values a control refuses.
#include "forms/StdControls.h"

#include <gtest/gtest.h>

#include "forms/Button.h"
#include "forms/Edit.h"
#include "forms/Form.h"
#include "forms/GroupBox.h"
#include "forms/ScrollBar.h"

namespace {

class TProbeForm : public TForm {
 public:
  // "Changed" counts calls from whichever control it is bound to. "Keyed" has a key event's
  // signature and serves as the handler that a click must refuse.
  TProbeForm() : TForm(nullptr) {
    Methods["Changed"] = TNotifyEvent([this](TObject*) { ++Changes; });
    Methods["Keyed"] = TKeyEvent([](TObject*, uint16_t&, TShiftState) {});
  }
  std::string ClassName() const override { return "TProbeForm"; }
  // Loads straight into this form without opening it, so no window or services are needed. Error
  // is cleared first because a test may load the same form twice.
  bool Load(const std::string& Text) {
    TComponentDesc desc;
    Error.clear();
    if (!ParseFormDescription(Text, desc, Error)) return false;
    TClassTable classes;
    AddStdControlClasses(classes);
    return LoadComponentTree(*this, desc, classes, Methods, Error);
  }
  // Gives null both for a missing component and for one of another class, so a single check by the
  // caller covers the two.
  template <typename T>
  T* Get(const char* Name) {
    return dynamic_cast<T*>(FindComponent(Name));
  }
  int Changes = 0;
  std::string Error;
};

// The class written here must agree with ClassName() above. Both arguments are pasted in as raw
// JSON, without their outer brackets; empty strings give an empty object and an empty list.
std::string Form(const std::string& Props, const std::string& Components) {
  return R"({"Name": "F", "Class": "TProbeForm", "Properties": {)" + Props +
         R"(}, "Components": [)" + Components + "]}";
}

TEST(StdControlsTest, BuildsNestedControlsInStoredOrderWithoutFiringEvents) {
  TProbeForm f;
  // Position is stored ahead of Max and Min on purpose: the order decides what the bar ends up
  // with.
  ASSERT_TRUE(f.Load(Form(R"("Font.Name": "ＭＳ ゴシック", "Font.Charset": "SHIFTJIS_CHARSET",
                              "Font.Height": -15, "Font.Style": ["fsBold"])",
                          R"({"Name": "Box", "Class": "TGroupBox", "Properties": {"Caption": "枠"},
                              "Components": [
                                {"Name": "Bar", "Class": "TScrollBar",
                                 "Properties": {"Position": 5, "Max": 40, "Min": 20},
                                 "Events": {"OnChange": "Changed"}},
                                {"Name": "Ed", "Class": "TEdit", "Properties": {"Text": "x"},
                                 "Events": {"OnChange": "Changed"}}]},
                             {"Name": "Btn", "Class": "TButton",
                              "Properties": {"Caption": "OK", "Left": 3, "Top": 4, "Width": 5,
                                             "Height": 6, "TabOrder": 2, "TabStop": false},
                              "Events": {"OnClick": "Changed"}})")))
      << f.Error;
  EXPECT_EQ(f.Font.Name, "ＭＳ ゴシック");
  EXPECT_EQ(f.Font.Charset, SHIFTJIS_CHARSET);
  // The stored height of -15 is read as 15 pixels.
  EXPECT_EQ(f.Font.PixelHeight(), 15);
  EXPECT_TRUE(f.Font.Bold);

  auto* box = f.Get<TGroupBox>("Box");
  auto* bar = f.Get<TScrollBar>("Bar");
  auto* ed = f.Get<TEdit>("Ed");
  auto* btn = f.Get<TButton>("Btn");
  ASSERT_TRUE(box && bar && ed && btn);
  // A control placed directly on the form has no parent control; only those inside the box point
  // to one.
  EXPECT_EQ(box->Parent, nullptr);
  EXPECT_EQ(bar->Parent, box);
  EXPECT_EQ(ed->Parent, box);
  EXPECT_EQ(btn->Parent, nullptr);
  // The box is no tab stop by default, as its description does not mention it; the button is none
  // because its description says so.
  EXPECT_FALSE(box->TabStop);
  EXPECT_FALSE(btn->TabStop);
  EXPECT_EQ(box->Caption(), "枠");
  EXPECT_EQ(btn->Left, 3);
  EXPECT_EQ(btn->Top, 4);
  EXPECT_EQ(btn->Width, 5);
  EXPECT_EQ(btn->Height, 6);
  EXPECT_EQ(btn->TabOrder, 2);
  // Position 5 was clamped into the range that the later Min made.
  EXPECT_EQ(bar->Position(), 20);
  EXPECT_EQ(ed->Text(), "x");
  EXPECT_EQ(f.Changes, 0);  // handlers are bound after a control's properties

  // The bar goes from 20 to 30, the text from "x" to "y", and the button is clicked. Each fires
  // once into the same counter, which makes 3.
  bar->SetPosition(30);
  ed->SetText("y");
  btn->Click();
  EXPECT_EQ(f.Changes, 3);
}

TEST(StdControlsTest, RefusesValuesAndHandlersThatDoNotFit) {
  // The cases cover an unknown enumeration name, values of the wrong type or range, a property or
  // event the class does not have, a handler of another signature, and a class that is not in the
  // table.
  const char* bad[] = {
      R"({"Name": "B", "Class": "TScrollBar", "Properties": {"Kind": "sbDiagonal"}})",
      R"({"Name": "B", "Class": "TScrollBar", "Properties": {"Min": "ten"}})",
      R"({"Name": "B", "Class": "TScrollBar", "Properties": {"PageSize": -1}})",
      R"({"Name": "E", "Class": "TEdit", "Properties": {"Text": 5}})",
      R"({"Name": "E", "Class": "TEdit", "Properties": {"Caption": "no caption on an edit"}})",
      R"({"Name": "G", "Class": "TGroupBox", "Properties": {"Left": 1.5}})",
      R"({"Name": "K", "Class": "TButton", "Events": {"OnClick": "Keyed"}})",
      R"({"Name": "K", "Class": "TButton", "Events": {"OnChange": "Changed"}})",
      R"({"Name": "K", "Class": "TCheckBox"})",
  };
  for (const char* c : bad) {
    TProbeForm f;
    EXPECT_FALSE(f.Load(Form("", c))) << c;
    // Only the presence of a message is checked here, not its wording.
    EXPECT_NE(f.Error, "") << c;
  }
  TProbeForm f;
  // With no components given, the refusal must come from the form's own font properties.
  EXPECT_FALSE(f.Load(Form(R"("Font.Style": ["fsWide"])", "")));
  EXPECT_FALSE(f.Load(Form(R"("Font.Charset": "KOI8")", "")));
}

}  // namespace
