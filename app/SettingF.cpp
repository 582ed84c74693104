#include "app/SettingF.h"

#include "app/Main.h"
#include "base/IntText.h"
#include "forms/StdControls.h"
#include "services/Resources.h"
#include "services/Texts.h"
#include "settings/Settings.h"

namespace {

// The dialog's captions by component. The description holds the designed
// (Japanese) ones; these are their source texts in the catalogues.
struct TCaptionText {
  const char* Component;
  const char* Text;
};
const TCaptionText CaptionTexts[] = {
    // TRANSLATORS: the settings dialog's frame around the frame interval.
    {"GroupBox1", TrMark("Interval (milliseconds)")},
    // TRANSLATORS: the settings dialog's frame around the mana amount, from
    // which enemies are spawned.
    {"GroupBox2", TrMark("Total mana (POINTS)")},
    {"btnOK", TrMark("OK")},
    {"btnCancel", TrMark("Cancel")},
    // TRANSLATORS: the button that puts both values back to 50.
    {"btnDefault", TrMark("Defaults")},
};

}  // namespace

TSetting::TSetting(TComponent* Owner) : TForm(Owner) {
  auto publish = [this](const char* name, void (TSetting::*handler)(TObject*)) {
    Methods[name] = TNotifyEvent([this, handler](TObject* s) { (this->*handler)(s); });
  };
  publish("FormCreate", &TSetting::FormCreate);
  publish("scb1Change", &TSetting::scb1Change);
  publish("scb2Change", &TSetting::scb2Change);
  publish("Edit1Change", &TSetting::Edit1Change);
  publish("Edit2Change", &TSetting::Edit2Change);
  publish("btnOKClick", &TSetting::btnOKClick);
  publish("btnCancelClick", &TSetting::btnCancelClick);
  publish("btnDefaultClick", &TSetting::btnDefaultClick);
}

bool TSetting::Open(std::string& Error) {
  TResourceData d = ResourceBytes("TSETTING");
  if (!d.Found()) {
    Error = "the settings dialog's form description is missing";
    return false;
  }
  return Open(std::string_view(reinterpret_cast<const char*>(d.Data), d.Size), Error);
}

bool TSetting::Open(std::string_view Description, std::string& Error) {
  TClassTable classes;
  AddStdControlClasses(classes);
  if (!TForm::Open(Description, classes, Error)) return false;
  if (!scb1 || !scb2 || !Edit1 || !Edit2) {
    Error = "the settings dialog's description lacks a scroll bar or an edit";
    return false;
  }
  return true;
}

void TSetting::Loaded() {
  auto find = [this]<typename T>(T*& field, const char* name) {
    field = dynamic_cast<T*>(FindComponent(name));
  };
  find(GroupBox1, "GroupBox1");
  find(GroupBox2, "GroupBox2");
  find(btnOK, "btnOK");
  find(btnCancel, "btnCancel");
  find(scb1, "scb1");
  find(scb2, "scb2");
  find(Edit1, "Edit1");
  find(Edit2, "Edit2");
  find(btnDefault, "btnDefault");
  // The texts in the windows' language, before the window is made from
  // them. The designed face is for the designed language; any other is
  // drawn in the platform's own face for dialogs.
  // TRANSLATORS: the settings dialog's title.
  Caption = Tr("Pelgrim - Pelgrim Saver Settings");
  for (const TCaptionText& c : CaptionTexts)
    if (auto* control = dynamic_cast<TControl*>(FindComponent(c.Component)))
      control->SetCaption(Tr(c.Text));
  Font.UiFace = WindowLanguage() != DesignedLanguage;
  // Without its bars and edits the dialog has nothing to work on; nothing of
  // it may run then (Open reports the fault).
  if (!scb1 || !scb2 || !Edit1 || !Edit2) {
    OnCreate = nullptr;
    for (int32_t i = 0; i < ComponentCount(); ++i) {
      if (auto* e = dynamic_cast<TEdit*>(Component(i))) e->OnChange = nullptr;
      if (auto* b = dynamic_cast<TScrollBar*>(Component(i))) b->OnChange = nullptr;
      if (auto* b = dynamic_cast<TButton*>(Component(i))) b->OnClick = nullptr;
    }
  }
}

// A position equal to the designed 50 fires no change, so the edit keeps its
// designed text; any other value reaches the edit through scb1Change.
void TSetting::FormCreate(TObject*) {
  TSettingsValues v = ReadDialogSettings();
  scb1->SetPosition(v.Interval);
  scb2->SetPosition(v.Mana);
}

// The link between a bar and its edit settles after one exchange each way:
// the bar writes its number, the edit converts the same number back, finds
// the position unchanged and stops. Text that does not convert (the empty
// text included) converts to -1 and so moves the bar to Min.
void TSetting::scb1Change(TObject*) {
  Edit1->SetText(IntToStr(scb1->Position()));
}
void TSetting::scb2Change(TObject*) {
  Edit2->SetText(IntToStr(scb2->Position()));
}
void TSetting::Edit1Change(TObject*) {
  scb1->SetPosition(StrToIntDef(Edit1->Text(), -1));
}
void TSetting::Edit2Change(TObject*) {
  scb2->SetPosition(StrToIntDef(Edit2->Text(), -1));
}

// The positions are stored, not the edit texts: a text that left the bar at
// a bound stores the bound. Settings that could not be stored are not
// dropped in silence: the user is told where, and the dialog stays open with
// the values, to try again or to cancel.
void TSetting::btnOKClick(TObject*) {
  if (!WriteDialogSettings(scb1->Position(), scb2->Position())) {
    if (TApplicationService* app = Services().Application)
      app->ShowMessageBox(SaveFailedMessage(SettingsPath()), SettingsTitle(), MessageBoxOk);
    return;
  }
  Close();
}

std::string SaveFailedMessage(const std::filesystem::path& File) {
  const std::u8string name = File.u8string();
  // TRANSLATORS: the box when OK cannot store the settings; the file's name
  // follows on a line of its own.
  return Tr("The settings could not be saved to this file:") + "\n" +
         std::string(name.begin(), name.end());
}

void TSetting::btnCancelClick(TObject*) {
  Close();
}

void TSetting::btnDefaultClick(TObject*) {
  scb1->SetPosition(50);
  scb2->SetPosition(50);
}
