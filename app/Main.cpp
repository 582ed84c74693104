#include "app/Main.h"

#include "forms/Form.h"
#include "services/Texts.h"

const char* const GuardName = "PELGRIM_SAVER";

std::string SaverTitle() {
  // TRANSLATORS: the saver's entry in the task list.
  return Tr("Pelgrim - Pelgrim Saver");
}

std::string SettingsTitle() {
  // TRANSLATORS: the settings dialog's entry in the task list, and the
  // caption of the program's message boxes.
  return Tr("Pelgrim Saver");
}

std::string PasswordMessage() {
  // TRANSLATORS: the whole answer of the password switch (/A).
  return Tr("Passwords cannot be used.");
}

std::string NormaliseArgument(std::string_view Argument) {
  std::string s(Argument);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  size_t first = 0, last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= 32) --last;
  return s.substr(first, last - first);
}

TRunMode ChooseMode(const std::vector<std::string>& Args) {
  if (Args.empty()) return rmSettings;
  std::string a = NormaliseArgument(Args[0]);
  if (a == "/A" || a == "-A") return rmPassword;
  if (a == "/P" || a == "-P") return rmPreview;
  if (a == "/S" || a == "-S") return rmSaver;
  return rmSettings;
}

namespace {

// The application's title is given once the form is made: the title is the
// first window text the saver wants, and the look at the installed faces
// that the first one takes (ChooseTexts) is then no longer in the way of
// the window and the desktop's copy.
TRunOutcome RunWindowed(TApplicationService& App,
                        const std::function<std::unique_ptr<TForm>()>& Create,
                        std::string (*Title)()) {
  std::unique_ptr<TForm> form = Create ? Create() : nullptr;
  if (!form) return roNoWindow;
  App.SetTitle(Title());
  // The form outlives the loop: its window and handlers are in use until
  // the loop has returned.
  App.Run();
  return form->RunFailed() ? roFailed : roDone;
}

}  // namespace

TRunOutcome RunProgram(const std::vector<std::string>& Args, const TServices& S,
                       const TModeForms& Forms) {
  SetServices(S);
  if (S.Guard->CreateGuard(GuardName) == grAlreadyExists) return roDone;
  const TRunMode mode = ChooseMode(Args);
  // Preview shows nothing, so it needs no texts.
  if (mode == rmPreview) return roDone;
  ChooseTexts(S);
  TApplicationService& app = *S.Application;
  switch (mode) {
    case rmPassword:
      app.ShowMessageBox(PasswordMessage(), SettingsTitle(), MessageBoxOk);
      return roDone;
    case rmPreview:
      break;
    case rmSaver:
      app.Initialize();
      // No taskbar button and no entry in the task switcher for the saver.
      app.HideFromTaskbar();
      return RunWindowed(app, Forms.CreateSaver, SaverTitle);
    case rmSettings:
      app.Initialize();
      return RunWindowed(app, Forms.CreateSetting, SettingsTitle);
  }
  return roDone;
}

int RunPelgrim(const std::vector<std::string>& Args, const TServices& S, const TModeForms& Forms) {
  RunProgram(Args, S, Forms);
  return 0;
}

int RunHostedSaver(const TServices& S, const TModeForms& Forms) {
  SetServices(S);
  ChooseTexts(S);
  TApplicationService& app = *S.Application;
  app.Initialize();
  return RunWindowed(app, Forms.CreateSaver, SaverTitle) == roDone ? 0 : 1;
}
