// Form descriptions: properties in stored order, handlers bound by name,
// nested components, and descriptions that do not fit their classes.
#include "forms/FormLoader.h"

#include <gtest/gtest.h>

#include "backends/headless/Headless.h"
#include "forms/Form.h"
#include "resources/EmbeddedResources.h"

namespace {

// A component that logs what the loader does to it.
class TLogged : public TComponent {
 public:
  // The log is held by reference, so a whole component tree writes into one vector, which must
  // outlive the components. The owner goes to the base class, while the parent is just kept for
  // the tests to look at.
  TLogged(TComponent* Owner, TComponent* AParent, std::vector<std::string>& ALog)
      : TComponent(Owner), Parent(AParent), Log(ALog) {}
  std::string ClassName() const override { return "TLogged"; }
  // "Refused" is turned down before its value is looked at. A value that is no integer goes to the
  // base class, which is how the tests reach the handling of a stored "Name".
  bool SetProperty(const std::string& Name, const TJsonValue& Value) override {
    int32_t n;
    if (Name == "Refused") return false;
    if (!PropInt(Value, n)) return TComponent::SetProperty(Name, Value);
    // The parameter hides the member, so this-> is needed to get the component's own name. An
    // entry such as "Dlg.B=2" thus also shows that the name was set before the properties.
    Log.push_back(this->Name + "." + Name + "=" + std::to_string(n));
    return true;
  }
  // The type is tested before std::get, which would throw for a handler of another signature.
  // Returning false lets the loader report the component and the event, as in "F.OnChange".
  bool SetEvent(const std::string& Name, const TMethod& Handler) override {
    if (Name != "OnChange" || !std::holds_alternative<TNotifyEvent>(Handler)) return false;
    OnChange = std::get<TNotifyEvent>(Handler);
    return true;
  }
  void Loaded() override { Log.push_back(Name + " loaded"); }
  TComponent* Parent;
  std::vector<std::string>& Log;
  TNotifyEvent OnChange;
};

// The lambdas in both tables reach the fixture's log through this, so property entries, Loaded
// calls and fired handlers fall into one sequence that a test can compare as a whole.
class FormLoaderTest : public ::testing::Test {
 protected:
  std::vector<std::string> Log;
  TClassTable Classes{{"TLogged", [this](TComponent* o, TComponent* p) {
                         return std::make_unique<TLogged>(o, p, Log);
                       }}};
  // "Closing" exists but has the wrong signature for OnChange. That separates a handler that does
  // not fit from a name that is not in the table.
  TMethodTable Methods{{"Changed", TNotifyEvent([this](TObject*) { Log.push_back("changed"); })},
                       {"Closing", TCloseEvent([](TObject*, TCloseAction&) {})}};

  // The root is made by the caller; the class table serves the components below it. When parsing
  // fails, the loader is not run, and Error holds the parser's message.
  bool Load(TComponent& Root, const std::string& Json, std::string& Error) {
    TComponentDesc desc;
    return ParseFormDescription(Json, desc, Error) &&
           LoadComponentTree(Root, desc, Classes, Methods, Error);
  }
};

TEST_F(FormLoaderTest, AppliesPropertiesInStoredOrderAndNestsComponents) {
  TLogged root(nullptr, nullptr, Log);
  std::string error;
  ASSERT_TRUE(Load(root, R"({"Name":"Dlg","Class":"TLogged","Properties":{"B":2,"A":1},
      "Components":[
        {"Name":"Box","Class":"TLogged","Properties":{"Z":3},
         "Components":[{"Name":"Edit","Class":"TLogged","Properties":{"Y":4},
                        "Events":{"OnChange":"Changed"}}]},
        {"Name":"Ok","Class":"TLogged"}]})",
                   error))
      << error;
  // B comes before A, so properties are not sorted. The Loaded calls start only after the last
  // property of the whole tree (Edit.Y=4), then run in the order of creation, with the root last.
  EXPECT_EQ(Log,
            (std::vector<std::string>{"Dlg.B=2", "Dlg.A=1", "Box.Z=3", "Edit.Y=4", "Box loaded",
                                      "Edit loaded", "Ok loaded", "Dlg loaded"}));
  // The description says "Edit" and the search says "edit": names are matched without regard to
  // case.
  auto* edit = dynamic_cast<TLogged*>(root.FindComponent("edit"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Owner(), &root) << "the form owns every component";
  EXPECT_EQ(edit->Parent, root.FindComponent("Box")) << "nested in its container";
  ASSERT_TRUE(edit->OnChange);
  edit->OnChange(edit);
  EXPECT_EQ(Log.back(), "changed");
  // Box, Edit and Ok make three: Edit counts for the root although its container is Box.
  EXPECT_EQ(root.ComponentCount(), 3);
}

TEST_F(FormLoaderTest, RefusesDescriptionsThatDoNotFit) {
  // Each pair is a description and a fragment its error must contain, so that the message points
  // at the culprit. The two "X" and "x" cases reach the same clash in different ways: once by the
  // component's own Name, once by a stored Name property that renames Y.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"Name":"F","Class":"TOther"})", "TOther"},
      {R"({"Name":"F","Class":"TLogged","Properties":{"Refused":1}})", "F.Refused"},
      {R"({"Name":"F","Class":"TLogged","Properties":{"Name":true}})", "F.Name"},
      {R"({"Name":"F","Class":"TLogged","Events":{"OnChange":"Missing"}})", "Missing"},
      {R"({"Name":"F","Class":"TLogged","Events":{"OnChange":"Closing"}})", "F.OnChange"},
      {R"({"Name":"F","Class":"TLogged","Events":{"OnPaint":"Changed"}})", "F.OnPaint"},
      {R"({"Name":"F","Class":"TLogged","Components":[{"Name":"X","Class":"TNope"}]})", "TNope"},
      {R"({"Name":"F","Class":"TLogged","Components":[{"Class":"TLogged"}]})", "no Name"},
      {R"({"Name":"F","Class":"TLogged","Components":[{"Name":"X","Class":"TLogged"},
          {"Name":"x","Class":"TLogged"}]})",
       "duplicate"},
      {R"({"Name":"F","Class":"TLogged","Components":[{"Name":"X","Class":"TLogged"},
          {"Name":"Y","Class":"TLogged","Properties":{"Name":"x"}}]})",
       "Y.Name"},
      {R"({"Name":"F","Class":"TLogged","Components":[{"Name":"X","Class":"TLogged",
          "Properties":{"Name":""}}]})",
       "X.Name"},
      {R"({"Name":"F","Class":"TLogged","Colour":1})", "Colour"},
      {R"({"Name":"F"})", "no Class"},
      {R"({"Name":"F","Class":"TLogged","Properties":[1]})", "Properties"},
      {R"({"Name":"F","Class":"TLogged",})", "byte"},
  };
  for (const auto& [json, expected] : cases) {
    // A new root for each description keeps components and names of an earlier case from causing
    // the refusal of a later one.
    TLogged root(nullptr, nullptr, Log);
    std::string error;
    EXPECT_FALSE(Load(root, json, error)) << json;
    EXPECT_NE(error.find(expected), std::string::npos) << json << ": " << error;
  }
}

TEST_F(FormLoaderTest, FormReadsItsStoredPropertiesAndRunsOnCreateWithAWindow) {
  // Declared before the form, the services are there when Open makes the window and are destroyed
  // after the form.
  THeadlessServices env;
  class TTestForm : public TForm {
   public:
    TTestForm() : TForm(nullptr) {
      // This is the form's own method table, which hides the fixture's here. It is filled in the
      // constructor because Open looks up "FormCreate" while it loads the description.
      Methods["FormCreate"] = TNotifyEvent([this](TObject*) { Created = Window() != nullptr; });
    }
    bool Created = false;
  } form;
  std::string error;
  ASSERT_TRUE(form.Open(R"({"Name":"Main","Class":"TForm","Properties":{"Caption":"Hi",
      "BorderStyle":"bsDialog","FormStyle":"fsStayOnTop","Color":255,"Left":3,"Top":4,
      "ClientWidth":30,"ClientHeight":40},"Events":{"OnCreate":"FormCreate"}})",
                        {}, error))
      << error;
  EXPECT_TRUE(form.Created) << "the window exists when OnCreate runs";
  THeadlessWindow& w = *env.Application.MainWindow;
  EXPECT_EQ(w.Style.Caption, "Hi");
  EXPECT_FALSE(w.Style.Borderless);
  EXPECT_TRUE(w.Style.StayOnTop);
  EXPECT_EQ(w.Style.Color, 255u);
  // The client size becomes the window's width and height, next to Left and Top: 3, 4, 30, 40.
  EXPECT_EQ((std::array<int32_t, 4>{w.Left, w.Top, w.Width, w.Height}),
            (std::array<int32_t, 4>{3, 4, 30, 40}));
  TForm bad(nullptr);
  EXPECT_FALSE(bad.Open(R"({"Name":"B","Class":"TForm","Properties":{"BorderStyle":"bsRound"}})",
                        {}, error));
  EXPECT_EQ(bad.Window(), nullptr) << "nothing is made for a description that does not load";
}

TEST(SaverDescriptionTest, EmbeddedDescriptionHoldsTheStoredProperties) {
  TResourceData d = EmbeddedResource("TPGSAVER");
  ASSERT_TRUE(d.Found());
  TComponentDesc desc;
  std::string error;
  // The resource is bytes with a length, so the view is built from both and does not count on a
  // terminating zero.
  ASSERT_TRUE(ParseFormDescription(std::string_view(reinterpret_cast<const char*>(d.Data), d.Size),
                                   desc, error))
      << error;
  EXPECT_EQ(desc.Name, "PgSaver");
  EXPECT_EQ(desc.ClassName, "TPgSaver");
  std::vector<std::pair<std::string, std::string>> events(desc.Events.begin(), desc.Events.end());
  EXPECT_EQ(events.size(), 7u);
  ASSERT_EQ(desc.Components.size(), 1u);
  const TComponentDesc& pad = desc.Components[0];
  EXPECT_EQ(pad.Name, "Pad");
  EXPECT_EQ(pad.ClassName, "TGameInput");
  ASSERT_EQ(pad.Properties.size(), 2u);
  EXPECT_EQ(pad.Properties[0].first, "AutoUpdate");
  EXPECT_EQ(pad.Properties[1].first, "InputMode");
  // At this stage an enumeration value is still the text of its name; parsing a description does
  // not turn it into a number.
  EXPECT_EQ(pad.Properties[1].second.String, "imJoyStick1");
}

}  // namespace
