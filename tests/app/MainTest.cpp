// Program entry: the instance guard, the command line and the four modes.
#include "app/Main.h"

#include <gtest/gtest.h>

#include "backends/headless/Headless.h"
#include "forms/Form.h"

namespace {

// A main form that closes itself on its first paint, so Run returns.
class TClosingForm : public TForm {
 public:
  // The handler is entered under the name that the description in Recording gives for OnPaint. It
  // has to be there before Open is called, hence in the constructor.
  TClosingForm() : TForm(nullptr) {
    Methods["FormPaint"] = TNotifyEvent([this](TObject*) { Close(); });
  }
};

// Made tells the tests which creators were called, and in what order. It lasts for a whole test,
// so loops over several cases must clear it between runs.
class MainTest : public ::testing::Test {
 protected:
  THeadlessServices Env;
  std::vector<TRunMode> Made;  // the windowed modes whose form was made

  // Builds creators that note their mode in Made and then hand over a form that closes itself.
  // They write through this fixture, so they must not be called after it is gone.
  TModeForms Recording() {
    TModeForms f;
    auto make = [this](TRunMode m) {
      // The mode is captured by value because the creator is called long after make has returned.
      return [this, m]() -> std::unique_ptr<TForm> {
        Made.push_back(m);
        auto form = std::make_unique<TClosingForm>();
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns a form.
        EXPECT_TRUE(form->Open(R"({"Name":"F","Class":"TForm","Events":{"OnPaint":"FormPaint"}})",
                               {}, error))
            << error;
        return form;
      };
    };
    f.CreateSaver = make(rmSaver);
    f.CreateSetting = make(rmSettings);
    return f;
  }
};

// Only ASCII letters are raised, so the bytes of the multi-byte character pass unchanged while the
// "s" behind it becomes "S". Trimming takes control characters such as tab and \x01 as well as
// blanks, at both ends.
TEST(NormaliseArgumentTest, UpperCasesAsciiThenTrimsControlsAndBlanks) {
  EXPECT_EQ(NormaliseArgument(" \t/s \x01"), "/S");
  EXPECT_EQ(NormaliseArgument("/c:1234"), "/C:1234");
  EXPECT_EQ(NormaliseArgument("\xE3\x81\x82/s"), "\xE3\x81\x82/S");
  EXPECT_EQ(NormaliseArgument(""), "");
}

// The first argument alone decides, and it has to match as a whole after one "/" or "-": "/S:1",
// "//S" and "S" all fall to settings, as do an unknown switch, an empty one and no argument at
// all. "/S /C" is the saver while "/C /S" is settings.
TEST_F(MainTest, FirstArgumentChoosesTheMode) {
  struct TCase {
    std::vector<std::string> Args;
    TRunMode Mode;
  };
  const TCase cases[] = {
      {{"/s"}, rmSaver},    {{"-S"}, rmSaver},         {{"-s"}, rmSaver},
      {{" /S "}, rmSaver},  {{"/S", "/C"}, rmSaver},   {{"/p", "123"}, rmPreview},
      {{"/P"}, rmPreview},  {{"-p"}, rmPreview},       {{"/a"}, rmPassword},
      {{"-A"}, rmPassword}, {{"/c:1234"}, rmSettings}, {{"/S:1"}, rmSettings},
      {{"/X"}, rmSettings}, {{"//S"}, rmSettings},     {{"/C", "/S"}, rmSettings},
      {{"/C"}, rmSettings}, {{"-C"}, rmSettings},      {{"/Q"}, rmSettings},
      {{}, rmSettings},     {{""}, rmSettings},        {{"S"}, rmSettings},
  };
  for (const auto& c : cases) {
    std::string shown;
    // The brackets make blanks and empty arguments visible in a failure: " /S " shows as "[ /S ]"
    // and an empty argument as "[]".
    for (const auto& a : c.Args) shown += "[" + a + "]";
    EXPECT_EQ(ChooseMode(c.Args), c.Mode) << shown;

    // New services for each case, because the guard's name is still held after a run (checked at
    // the end of the loop) and would make the next case end at once as a second instance.
    THeadlessServices env;
    Made.clear();
    EXPECT_EQ(RunPelgrim(c.Args, env.Table(), Recording()), 0) << shown;
    THeadlessApplication& app = env.Application;
    switch (c.Mode) {
      case rmSaver:
        EXPECT_EQ(Made, std::vector<TRunMode>{rmSaver}) << shown;
        EXPECT_EQ(app.Title(),
                  "Pelgrim\xEF\xBD\x9EPelgrim\xE3\x82\xBB\xE3\x83\xBC\xE3\x83\x90\xE3\x83\xBC");
        EXPECT_TRUE(app.HiddenFromTaskbar);
        EXPECT_EQ(app.Runs, 1);
        break;
      case rmSettings:
        EXPECT_EQ(Made, std::vector<TRunMode>{rmSettings}) << shown;
        EXPECT_EQ(app.Title(), "Pelgrim\xE3\x82\xBB\xE3\x83\xBC\xE3\x83\x90\xE3\x83\xBC");
        EXPECT_FALSE(app.HiddenFromTaskbar);
        EXPECT_EQ(app.Runs, 1);
        break;
      // A password run shows its one box and otherwise must leave the same traces as a preview, so
      // it falls through to those checks: no form, no initialisation, no title and no message
      // loop.
      case rmPassword:
        ASSERT_EQ(app.MessageBoxes.size(), 1u);
        EXPECT_EQ(app.MessageBoxes[0].Text, PasswordMessage());
        EXPECT_EQ(app.MessageBoxes[0].Caption, SettingsTitle());
        EXPECT_EQ(app.MessageBoxes[0].Flags, MessageBoxOk);
        [[fallthrough]];
      case rmPreview:
        EXPECT_TRUE(Made.empty()) << shown;
        EXPECT_FALSE(app.Initialized) << shown;
        EXPECT_EQ(app.Title(), "");
        EXPECT_EQ(app.Runs, 0);
        break;
    }
    if (c.Mode != rmPassword) {
      EXPECT_TRUE(app.MessageBoxes.empty()) << shown;
    }
    // The guard is taken in every mode, even in those that open no window.
    EXPECT_EQ(env.Guard.Held.count("PELGRIM_SAVER"), 1u);
  }
}

// The designed texts in a Japanese locale (as in C, the fixture's), English
// for any other user, each chosen as the program starts.
TEST_F(MainTest, TitlesAndThePasswordBoxInTheUsersLanguage) {
  const std::string saver =
      "Pelgrim\xEF\xBD\x9EPelgrim\xE3\x82\xBB\xE3\x83\xBC\xE3\x83\x90\xE3\x83\xBC";
  const std::string settings = "Pelgrim\xE3\x82\xBB\xE3\x83\xBC\xE3\x83\x90\xE3\x83\xBC";
  const std::string password =
      "\xE3\x83\x91\xE3\x82\xB9\xE3\x83\xAF\xE3\x83\xBC\xE3\x83\x89\xE3\x81\xAF\xE4\xBD\xBF"
      "\xE3\x81\x88\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xE3\x80\x82";
  struct TCase {
    std::vector<std::string> Languages;
    std::string Saver, Settings, Password;
  } cases[] = {
      {{"ja_JP.UTF-8"}, saver, settings, password},
      {{"en_US.UTF-8"}, "Pelgrim - Pelgrim Saver", "Pelgrim Saver", "Passwords cannot be used."},
      {{"fr-FR"}, "Pelgrim - Pelgrim Saver", "Pelgrim Saver", "Passwords cannot be used."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Languages[0]);
    for (const char* mode : {"/S", "/C", "/A"}) {
      THeadlessServices env;
      env.System.Languages = c.Languages;
      RunPelgrim({mode}, env.Table(), Recording());
      THeadlessApplication& app = env.Application;
      // The letter after the slash picks the check. The password box carries the settings title as
      // its caption, while the application's own title is not looked at in that mode.
      if (mode[1] == 'A') {
        ASSERT_EQ(app.MessageBoxes.size(), 1u);
        EXPECT_EQ(app.MessageBoxes[0].Text, c.Password);
        EXPECT_EQ(app.MessageBoxes[0].Caption, c.Settings);
      } else {
        EXPECT_EQ(app.Title(), mode[1] == 'S' ? c.Saver : c.Settings) << mode;
      }
    }
  }
}

TEST_F(MainTest, SecondInstanceEndsAtOnceInEveryMode) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/S"}, {"/C"}, {"/A"}, {"/P"}, {}}) {
    // Stands for another running instance. It is set anew for each mode, and the run must then end
    // with 0 before any form, box or settings file is touched.
    Env.Guard.Held = {"PELGRIM_SAVER"};
    Made.clear();
    EXPECT_EQ(RunPelgrim(args, Env.Table(), Recording()), 0);
    EXPECT_TRUE(Made.empty());
    EXPECT_FALSE(Env.Application.Initialized);
    EXPECT_TRUE(Env.Application.MessageBoxes.empty());
    EXPECT_FALSE(std::filesystem::exists(Env.Folder / "Pelgrim.INI")) << "no settings read";
  }
}

// Being unable to make the guard is not the same as finding it held: the saver still starts, at
// the risk of a second one beside it.
TEST_F(MainTest, FailedGuardLetsStartUpGoOn) {
  Env.Guard.Fail = true;
  EXPECT_EQ(RunPelgrim({"/S"}, Env.Table(), Recording()), 0);
  EXPECT_EQ(Made, std::vector<TRunMode>{rmSaver});
}

// RunProgram tells a missing window apart from a finished run, while RunPelgrim gives 0 for both.
// Password and preview need no form, so failing creators leave them at roDone.
TEST_F(MainTest, ModeWhoseFormCannotOpenIsReportedYetTheWindowsExitCodeStaysZero) {
  TModeForms failing;  // as the forms do without a display: a message, no form
  failing.CreateSaver = [] { return std::unique_ptr<TForm>(); };
  failing.CreateSetting = failing.CreateSaver;
  struct TCase {
    std::vector<std::string> Args;
    TRunOutcome Outcome;
  };
  const TCase cases[] = {
      {{"/S"}, roNoWindow}, {{"-s"}, roNoWindow}, {{"/C"}, roNoWindow}, {{}, roNoWindow},
      {{"/X"}, roNoWindow}, {{"/A"}, roDone},     {{"/P"}, roDone},
  };
  for (const TCase& c : cases) {
    const std::string shown = c.Args.empty() ? "(none)" : c.Args[0];
    THeadlessServices env;
    EXPECT_EQ(RunProgram(c.Args, env.Table(), failing), c.Outcome) << shown;
    EXPECT_EQ(env.Application.Runs, 0) << shown;
    // A second set of services, since the first run's guard would end this one early, and it would
    // return 0 without ever reaching the failing creator.
    THeadlessServices again;
    EXPECT_EQ(RunPelgrim(c.Args, again.Table(), failing), 0) << shown;
  }
  // Here the creators are not set at all, which must end like a creator that returns no form. The
  // application is initialised by then, but its loop is never run.
  TModeForms none;
  EXPECT_EQ(RunProgram({"/C"}, Env.Table(), none), roNoWindow);
  EXPECT_TRUE(Env.Application.Initialized);
  EXPECT_EQ(Env.Application.Runs, 0);
  // Forms that open run to their end as before.
  THeadlessServices env;
  EXPECT_EQ(RunProgram({"/S"}, env.Table(), Recording()), roDone);
  // With the name held, the failing creators are not reached, so the outcome is roDone and not
  // roNoWindow.
  Env.Guard.Held = {"PELGRIM_SAVER"};
  EXPECT_EQ(RunProgram({"/S"}, Env.Table(), failing), roDone) << "a second instance is no failure";
}

// The headless application as it is where no display can be opened.
class TNoDisplayApplication : public THeadlessApplication {
 public:
  using THeadlessApplication::THeadlessApplication;
  std::unique_ptr<TNativeWindow> CreateFormWindow(const TWindowStyle&, TWindowEvents&) override {
    return nullptr;
  }
};

TEST(MainNoDisplayTest, TheProgramsOwnFormsWithoutAWindowEndTheRunAsNoWindow) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/S"}, {"/C"}, {}, {"/A"}}) {
    THeadlessServices env;
    // The application uses the clock in env, so env is declared first and destroyed last.
    TNoDisplayApplication app(env.Clock);
    TServices s = env.Table();
    // Only the application is swapped in this copy of the table; the other services stay those of
    // env. RunProgram then gets no creators and so uses the program's own forms.
    s.Application = &app;
    const TRunOutcome want = args == std::vector<std::string>{"/A"} ? roDone : roNoWindow;
    EXPECT_EQ(RunProgram(args, s), want) << (args.empty() ? "(none)" : args[0]);
    EXPECT_EQ(app.Runs, 0);
  }
}

}  // namespace
