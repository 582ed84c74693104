// The settings dialog: its description, the bar-and-edit link as the user
// types, drags and clicks, and what OK, Cancel and the close box leave in the
// settings file.
#include "app/SettingF.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "backends/headless/Headless.h"
#include "settings/Settings.h"

namespace fs = std::filesystem;

namespace {

// Written as bytes because the settings file is in Shift-JIS while this source is UTF-8. The line
// end belongs to the string, so the expected files can be put together by plain joining.
const std::string Section = "[Pelgrim\x83\x5A\x81\x5B\x83\x6F\x81\x5B\x82\xCC\x8F\xEE\x95\xF1]\r\n";
// The saver and the dialog keep the same amount under different keys. The dialog writes both on
// OK, which the tests below compare byte for byte.
const std::string SaverMana = "\x83\x7D\x83\x69";                           // マナ
const std::string DialogMana = "\x91\x8D\x81\x45\x83\x7D\x83\x69\x97\xCA";  // 総・マナ量

class SettingFTest : public ::testing::Test {
 protected:
  THeadlessServices Env;

  // Binary mode keeps each \r\n as it stands. The stream is a temporary, so the file is closed and
  // complete when the statement ends, before a dialog reads it. An older file is replaced.
  void Put(const std::string& Bytes) { std::ofstream(SettingsPath(), std::ios::binary) << Bytes; }
  std::optional<std::string> Get() {
    std::ifstream in(SettingsPath(), std::ios::binary);
    // A missing file gives nullopt and an empty one gives "", so a test can tell the two apart.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The dialog as configure mode opens it: embedded description, FormCreate run.
  TSetting& Open() {
    // A second call replaces the dialog, and references from the earlier call are then dead. Tests
    // that loop over cases must take the new reference each time.
    Dialog = std::make_unique<TSetting>();
    std::string error;
    EXPECT_TRUE(Dialog->Open(error)) << error;
    return *Dialog;
  }
  // Needs a main window, so call it only after Open.
  bool WindowClosed() { return Env.Application.MainWindow->Closed; }

  std::unique_ptr<TSetting> Dialog;
};

TEST_F(SettingFTest, DescriptionHoldsTheDesignedFormAndControls) {
  TSetting& d = Open();
  EXPECT_EQ(d.Name, "Setting");
  EXPECT_EQ(d.Caption, "Pelgrim～Pelgrim セーバーの設定");
  EXPECT_EQ(d.BorderStyle, bsDialog);
  EXPECT_EQ(d.Left, 228);
  EXPECT_EQ(d.Top, 150);
  EXPECT_EQ(d.Width, 413);  // client size
  EXPECT_EQ(d.Height, 173);
  EXPECT_EQ(d.Color, clBtnFace);
  EXPECT_EQ(d.Font.Name, "ＭＳ ゴシック");
  EXPECT_EQ(d.Font.Charset, SHIFTJIS_CHARSET);
  EXPECT_EQ(d.Font.Height, -15);
  EXPECT_FALSE(d.Font.Bold || d.Font.Italic);
  EXPECT_FALSE(d.Font.UiFace) << "the designed face for the designed texts";
  EXPECT_TRUE(d.OnCreate);
  // The window is made from the same properties.
  const TWindowStyle& w = Env.Application.MainWindow->Style;
  EXPECT_EQ(w.Caption, d.Caption);
  EXPECT_EQ(w.ClientWidth, 413);
  EXPECT_EQ(w.ClientHeight, 173);

  // A null Parent means that the control stands directly on the form. Positions count from the
  // parent, which is why the edits and bars have the same Left and Top in both boxes.
  struct TRow {
    TControl* Control;
    TControl* Parent;
    int32_t Left, Top, Width, Height, TabOrder;
    const char* Caption;
  } rows[] = {
      {d.GroupBox1, nullptr, 16, 16, 281, 65, 0, "インターバル（ミリ秒）"},
      {d.Edit1, d.GroupBox1, 16, 24, 65, 23, 0, ""},
      {d.scb1, d.GroupBox1, 104, 24, 161, 25, 1, ""},
      {d.GroupBox2, nullptr, 16, 96, 281, 65, 1, "トータル・マナ量（POINTS）"},
      {d.Edit2, d.GroupBox2, 16, 24, 65, 23, 0, ""},
      {d.scb2, d.GroupBox2, 104, 24, 161, 25, 1, ""},
      {d.btnOK, nullptr, 312, 48, 89, 25, 2, "OK"},
      {d.btnCancel, nullptr, 312, 80, 89, 25, 3, "Cancel"},
      {d.btnDefault, nullptr, 312, 128, 89, 25, 4, "標準"},
  };
  for (const TRow& r : rows) {
    // Stops the test before the next line reads the name through a null pointer.
    ASSERT_NE(r.Control, nullptr);
    SCOPED_TRACE(r.Control->Name);
    EXPECT_EQ(r.Control->Parent, r.Parent);
    EXPECT_EQ(r.Control->Left, r.Left);
    EXPECT_EQ(r.Control->Top, r.Top);
    EXPECT_EQ(r.Control->Width, r.Width);
    EXPECT_EQ(r.Control->Height, r.Height);
    EXPECT_EQ(r.Control->TabOrder, r.TabOrder);
    EXPECT_EQ(r.Control->Caption(), r.Caption);
  }
  for (TScrollBar* b : {d.scb1, d.scb2}) {
    EXPECT_EQ(b->Kind, sbHorizontal);
    EXPECT_EQ(b->Max(), 100);
    EXPECT_EQ(b->PageSize, 0);
    EXPECT_EQ(b->SmallChange, 1);
    EXPECT_EQ(b->LargeChange, 1);
    EXPECT_TRUE(b->OnChange);
  }
  // These lower ends, with the common upper end of 100, are the ranges that the later tests work
  // with: 30 to 100 for the interval and 10 to 100 for the mana.
  EXPECT_EQ(d.scb1->Min(), 30);
  EXPECT_EQ(d.scb2->Min(), 10);
  for (TEdit* e : {d.Edit1, d.Edit2}) EXPECT_TRUE(e->OnChange);
  for (TButton* b : {d.btnOK, d.btnCancel, d.btnDefault}) {
    EXPECT_TRUE(b->OnClick);
    EXPECT_FALSE(b->Default || b->Cancel) << b->Name;  // Enter and Escape press nothing
  }
}

TEST_F(SettingFTest, NoFileShowsTheDesignedValuesAndCancelLeavesItMissing) {
  TSetting& d = Open();
  EXPECT_EQ(d.scb1->Position(), 50);
  EXPECT_EQ(d.scb2->Position(), 50);
  EXPECT_EQ(d.Edit1->Text(), "50");
  EXPECT_EQ(d.Edit2->Text(), "50");
  d.Edit1->SetText("80");
  d.btnCancel->Click();
  EXPECT_TRUE(WindowClosed());
  EXPECT_FALSE(fs::exists(SettingsPath()));
}

// Both controls are changed first, one by typing and one by scrolling, so that an unchanged file
// shows that nothing is saved on the way or at the close.
TEST_F(SettingFTest, CloseBoxWritesNothing) {
  const std::string stored = Section + "INTERVAL=70\r\n" + DialogMana + "=20\r\n";
  Put(stored);
  TSetting& d = Open();
  d.Edit1->SetText("90");
  d.scb2->Scroll(scLineDown);
  Env.Application.MainWindow->Close();  // the close box
  EXPECT_TRUE(WindowClosed());
  EXPECT_EQ(Get(), stored);
}

// Each value is judged by itself, and one outside its range is replaced by 50 rather than moved to
// the nearest end: a stored interval of 20 shows 50, not 30. Typing behaves otherwise, as the
// cases further down show. Reading a stored number skips leading blanks and stops at the first
// other character, so "80abc" is 80.
TEST_F(SettingFTest, StoredValuesOutsideTheRangesShowAs50) {
  struct {
    const char* Interval;
    const char* Mana;
    int32_t Shown1, Shown2;
  } cases[] = {
      {"20", "100", 50, 100},   {"30", "10", 30, 10}, {"100", "9", 100, 50},
      {"101", "5", 50, 50},     {"80", "30", 80, 30}, {"-70", "-30", 50, 50},
      {"80abc", " 45", 80, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Interval) + " / " + c.Mana);
    Put(Section + "INTERVAL=" + c.Interval + "\r\n" + DialogMana + "=" + c.Mana + "\r\n");
    TSetting& d = Open();
    EXPECT_EQ(d.scb1->Position(), c.Shown1);
    EXPECT_EQ(d.scb2->Position(), c.Shown2);
    EXPECT_EQ(d.Edit1->Text(), std::to_string(c.Shown1));
    EXPECT_EQ(d.Edit2->Text(), std::to_string(c.Shown2));
  }
}

// What the user types (the whole new text of the edit, as its widget reports
// it), with the bar's position before, and what the edit and bar show after.
struct TTyping {
  int Edit;  // 1 or 2
  int32_t Before;
  const char* Typed;
  const char* Shown;
  int32_t After;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TTyping. Without it a failing case would be printed as raw bytes.
void PrintTo(const TTyping& t, std::ostream* os) {
  *os << "Edit" << t.Edit << " at " << t.Before << " typed \"" << t.Typed << '"';
}

class SettingTypingTest : public SettingFTest, public ::testing::WithParamInterface<TTyping> {};

TEST_P(SettingTypingTest, EditMovesItsBarAndShowsTheResult) {
  const TTyping& t = GetParam();
  TSetting& d = Open();
  TEdit* edit = t.Edit == 1 ? d.Edit1 : d.Edit2;
  TScrollBar* bar = t.Edit == 1 ? d.scb1 : d.scb2;
  // Moving the bar also writes its position into the edit, which the next line confirms, so typing
  // starts from a matched pair.
  bar->SetPosition(t.Before);
  ASSERT_EQ(edit->Text(), std::to_string(t.Before));
  edit->SetText(t.Typed);
  EXPECT_EQ(edit->Text(), t.Shown);
  EXPECT_EQ(bar->Position(), t.After);
}

// The edit is rewritten only when its bar moves. Typing "7" at 50 takes the bar to its lower end
// 30, and that change puts "30" in the edit; typing "7" at 30 moves nothing, so "7" stays. "500"
// does the same at the upper end, from 42 and from 100. Text that is no number, or too large to be
// read as one, lands on the lower end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingTypingTest,
    ::testing::Values(TTyping{1, 50, "080", "80", 80},  // normalised to plain decimal
                      TTyping{1, 50, "7", "30", 30},    // below Min: the bound, at once
                      TTyping{1, 30, "7", "7", 30},     // already at Min: the text stays
                      TTyping{1, 30, "75", "75", 75}, TTyping{2, 40, "", "10", 10},  // emptied
                      TTyping{1, 42, "500", "100", 100},  // pasted above Max
                      TTyping{1, 100, "500", "500", 100}, TTyping{1, 50, "$1F", "31", 31},
                      TTyping{1, 50, "0x1F", "31", 31}, TTyping{2, 50, "abc", "10", 10},
                      TTyping{2, 50, " 64", "64", 64}, TTyping{2, 50, "+9", "10", 10},
                      TTyping{1, 50, "-80", "30", 30}, TTyping{2, 50, "99999999999", "10", 10}),
    [](const ::testing::TestParamInfo<TTyping>& i) {
      // Test names may hold only letters, digits and underscores, so the typed text cannot be part
      // of them. The index keeps them unique, as in "Edit1Case0".
      return "Edit" + std::to_string(i.param.Edit) + "Case" + std::to_string(i.index);
    });

// Edit and bar update each other, and this checks that the exchange ends. "080" moves the bar to
// 80, which writes "80" back; that asks for 80 again, the bar does not move, and nothing more is
// sent.
TEST_F(SettingFTest, LinkSettlesAfterOneExchangeEachWay) {
  TSetting& d = Open();
  std::vector<std::string> texts;
  std::vector<int32_t> positions;
  // Hooked up after Open, so the updates made while the dialog is being filled are not recorded.
  d.Edit1->OnViewUpdate = [&] { texts.push_back(d.Edit1->Text()); };
  d.scb1->OnViewUpdate = [&] { positions.push_back(d.scb1->Position()); };
  d.Edit1->SetText("080");
  EXPECT_EQ(texts, (std::vector<std::string>{"080", "80"}));
  EXPECT_EQ(positions, (std::vector<int32_t>{80}));

  texts.clear();
  positions.clear();
  d.scb1->Scroll(scLineDown);
  // Starting at the bar takes one step fewer: it moves to 81 and writes "81", and the edit's
  // answer finds the bar already there.
  EXPECT_EQ(texts, (std::vector<std::string>{"81"}));
  EXPECT_EQ(positions, (std::vector<int32_t>{81}));
}

TEST_F(SettingFTest, DraggingAndClickingTheBarsShowsInTheEdits) {
  TSetting& d = Open();
  d.scb1->Scroll(scTrack, 100);
  EXPECT_EQ(d.Edit1->Text(), "100");
  d.scb1->Scroll(scTrack, 30);
  EXPECT_EQ(d.Edit1->Text(), "30");
  d.scb2->Scroll(scPosition, 10);
  EXPECT_EQ(d.Edit2->Text(), "10");
  d.scb2->Scroll(scLineUp);  // at the left end already
  EXPECT_EQ(d.Edit2->Text(), "10");
  // The page step is 1 like the line step, so from 10 these two calls give 11 and then 12.
  d.scb2->Scroll(scPageDown);
  d.scb2->Scroll(scLineDown);
  EXPECT_EQ(d.Edit2->Text(), "12");
}

TEST_F(SettingFTest, DefaultThenOkWrites50ForBothValues) {
  TSetting& d = Open();
  d.Edit1->SetText("90");
  d.Edit2->SetText("20");
  d.btnDefault->Click();
  EXPECT_EQ(d.Edit1->Text(), "50");
  EXPECT_EQ(d.Edit2->Text(), "50");
  // The button for the default values changes only the controls, so there is still no file here.
  EXPECT_FALSE(fs::exists(SettingsPath()));  // nothing until OK
  d.btnOK->Click();
  EXPECT_TRUE(WindowClosed());
  // In a new file the interval comes first, then the dialog's key, then the saver's.
  EXPECT_EQ(Get(), Section + "INTERVAL=50\r\n" + DialogMana + "=50\r\n" + SaverMana + "=50\r\n");
}

// An existing file is changed in place. Keys keep their order, here with the saver's before the
// dialog's, and the INTERVAL in the other section is left alone. The stored 500 and 5 lie outside
// the ranges, so the dialog starts at 50 for both.
TEST_F(SettingFTest, OkWritesThePositionsAndGivesTheSaverTheSameMana) {
  Put("[Other]\r\nINTERVAL=1\r\n" + Section + "INTERVAL=500\r\n" + SaverMana + "=7\r\n" +
      DialogMana + "=5\r\n");
  TSetting& d = Open();
  EXPECT_EQ(d.Edit1->Text(), "50");
  EXPECT_EQ(d.Edit2->Text(), "50");
  // The bar is put at its lower end first, so the "7" typed next cannot move it and is not
  // rewritten. OK then saves the bar's 30 and not the text in the edit.
  d.scb1->SetPosition(30);
  d.Edit1->SetText("7");  // stays in the edit; the bar holds 30
  d.Edit2->SetText("85");
  d.btnOK->Click();
  EXPECT_EQ(Get(), "[Other]\r\nINTERVAL=1\r\n" + Section + "INTERVAL=30\r\n" + SaverMana +
                       "=85\r\n" + DialogMana + "=85\r\n");
}

TEST_F(SettingFTest, ValuesSetInTheDialogOnANewFileAreTheSaversNextValues) {
  TSetting& d = Open();
  d.Edit1->SetText("80");
  d.scb2->SetPosition(90);
  d.btnOK->Click();
  // Kept from before the saver reads its settings, because that reading may write to the file. The
  // comparison at the end shows that it found nothing to mend.
  const std::optional<std::string> written = Get();
  TSettingsValues v = ReadSaverSettings();
  EXPECT_EQ(v.Interval, 80);
  EXPECT_EQ(v.Mana, 90);
  EXPECT_EQ(Get(), written) << "the saver repaired what the dialog wrote";
}

TEST_F(SettingFTest, OkInsideTheMessageLoopEndsIt) {
  TSetting& d = Open();
  // Posted before Run, so the click is handled inside the loop. RunEndedIdle being false then
  // tells that closing the dialog ended the loop, not that the messages ran out.
  Env.Application.Post(THeadlessMessage::Run([&] { d.btnOK->Click(); }));
  Env.Application.Run();
  EXPECT_TRUE(WindowClosed());
  EXPECT_FALSE(Env.Application.RunEndedIdle);
  EXPECT_TRUE(fs::exists(SettingsPath()));
}

TEST_F(SettingFTest, OkThatCannotSaveSaysWhereAndKeepsTheDialogOpen) {
  // An installed copy whose per-user folder cannot be made either.
  fs::create_directories(Env.Folder / "system");
  Env.System.Executable = Env.Folder / "system" / "Pelgrim.scr";
  // The program's folder is read-only, which sends the settings to the per-user path, and so is
  // the folder above "config", which keeps that path from being made.
  Env.System.ReadOnly = {Env.Folder / "system", Env.Folder};
  const fs::path user = Env.Folder / "config" / "Pelgrim" / "Pelgrim.INI";
  ASSERT_EQ(SettingsPath(), user);
  TSetting& d = Open();
  d.scb1->SetPosition(80);
  d.btnOK->Click();
  ASSERT_EQ(Env.Application.MessageBoxes.size(), 1u);
  const auto& box = Env.Application.MessageBoxes[0];
  EXPECT_EQ(box.Text, "設定をこのファイルに保存できませんでした：\n" + user.string());
  EXPECT_EQ(box.Caption, "Pelgrimセーバー");
  EXPECT_EQ(box.Flags, MessageBoxOk);
  EXPECT_FALSE(WindowClosed());
  EXPECT_EQ(d.scb1->Position(), 80);
  // Once the folder can be made, the same OK saves and closes.
  Env.System.ReadOnly.erase(Env.Folder);
  d.btnOK->Click();
  EXPECT_EQ(Env.Application.MessageBoxes.size(), 1u);
  EXPECT_TRUE(WindowClosed());
  EXPECT_EQ(Get(), Section + "INTERVAL=80\r\n" + DialogMana + "=50\r\n" + SaverMana + "=50\r\n");
}

// Another language than the designed one: the catalogue's texts, in the
// platform's own face, at the designed places; the box that says the
// settings could not be saved in the same language.
TEST_F(SettingFTest, InEnglishTheTextsAreTheCataloguesInThePlatformsFace) {
  Env.System.Languages = {"en_US.UTF-8"};
  // The fixture's services were set up with another language, so they are installed again after
  // the change and before the dialog is opened.
  Env.Install();
  fs::create_directories(Env.Folder / "system");
  Env.System.Executable = Env.Folder / "system" / "Pelgrim.scr";
  Env.System.ReadOnly = {Env.Folder / "system", Env.Folder};
  TSetting& d = Open();
  EXPECT_EQ(d.Caption, "Pelgrim - Pelgrim Saver Settings");
  EXPECT_EQ(Env.Application.MainWindow->Style.Caption, d.Caption);
  EXPECT_TRUE(d.Font.UiFace);
  EXPECT_EQ(d.Font.Height, -15);
  const std::pair<TControl*, const char*> captions[] = {
      {d.GroupBox1, "Interval (milliseconds)"},
      {d.GroupBox2, "Total mana (POINTS)"},
      {d.btnOK, "OK"},
      {d.btnCancel, "Cancel"},
      {d.btnDefault, "Defaults"},
  };
  for (const auto& [control, caption] : captions) {
    EXPECT_EQ(control->Caption(), caption) << control->Name;
    // The widths are the designed ones, 281 for the boxes and 89 for the buttons, however long the
    // translated captions are.
    EXPECT_EQ(control->Width, control == d.GroupBox1 || control == d.GroupBox2 ? 281 : 89);
  }
  // With the folders read-only as set above, this OK fails and brings up the message that is
  // checked next.
  d.btnOK->Click();
  ASSERT_EQ(Env.Application.MessageBoxes.size(), 1u);
  EXPECT_EQ(Env.Application.MessageBoxes[0].Text,
            "The settings could not be saved to this file:\n" + SettingsPath().string());
  EXPECT_EQ(Env.Application.MessageBoxes[0].Caption, "Pelgrim Saver");
}

// The description has an edit but neither of the bars. Open must refuse it with a message and also
// unhook the handlers, since FormCreate and Edit1Change would work on bars that do not exist.
TEST_F(SettingFTest, DescriptionWithoutABarDoesNotOpen) {
  TSetting d;
  std::string error;
  const char* desc = R"({"Name": "Setting", "Class": "TSetting",
    "Events": {"OnCreate": "FormCreate"},
    "Components": [{"Name": "Edit1", "Class": "TEdit", "Events": {"OnChange": "Edit1Change"}}]})";
  EXPECT_FALSE(d.Open(desc, error));
  EXPECT_NE(error, "");
  // Nothing of it ran, and nothing can run any more.
  EXPECT_FALSE(d.OnCreate);
  // The edit itself was made before the refusal, so it can be looked at here; only its handler is
  // gone.
  EXPECT_FALSE(d.Edit1->OnChange);
}

}  // namespace
