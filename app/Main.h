// Program entry as portable logic: the single-instance guard, the screen
// saver's command line and the four modes. The platform's own main (or
// WinMain) lives in its backend and calls RunPelgrim.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/Services.h"

class TForm;
struct TSaverOptions;

extern const char* const GuardName;  // "PELGRIM_SAVER"
// The application's titles and the password box's text, in the windows'
// language (services/Texts.h), UTF-8. The settings title is also the caption
// of the message boxes.
std::string SaverTitle();
std::string SettingsTitle();
std::string PasswordMessage();

enum TRunMode : uint8_t { rmSaver, rmSettings, rmPassword, rmPreview };

// ASCII a-z upper-cased, then every character of code 32 or less trimmed
// from both ends.
std::string NormaliseArgument(std::string_view Argument);
// The mode the first argument asks for (Args holds the arguments after the
// program path; only the first counts): "/A" "-A" password, "/P" "-P"
// preview, "/S" "-S" saver, anything else or nothing the settings dialog.
TRunMode ChooseMode(const std::vector<std::string>& Args);

// The main forms of the two windowed modes. Each makes and opens its form
// (its creation handler has run when it returns); an empty function, or a
// null result, means the mode has no window: its message loop is not run and
// the run ends with roNoWindow.
struct TModeForms {
  std::function<std::unique_ptr<TForm>()> CreateSaver;
  std::function<std::unique_ptr<TForm>()> CreateSetting;
};
// The program's own forms: the saver window, made with Options, and the
// settings dialog.
TModeForms DefaultModeForms();
TModeForms DefaultModeForms(const TSaverOptions& Options);

// How a run ended: roNoWindow where a windowed mode could not make its form
// (no display, say), so that it never ran.
enum TRunOutcome : uint8_t { roDone, roNoWindow };

// Installs Services and runs the program for Args, with the texts in the
// user's language (ChooseTexts) for a mode that shows any. A backend whose
// callers read the exit code (a shell, a session's saver daemon) turns
// roNoWindow into a failure code.
TRunOutcome RunProgram(const std::vector<std::string>& Args, const TServices& S,
                       const TModeForms& Forms);
TRunOutcome RunProgram(const std::vector<std::string>& Args, const TServices& S);
// RunProgram with the exit code of the Windows program: 0 on every path.
int RunPelgrim(const std::vector<std::string>& Args, const TServices& S, const TModeForms& Forms);
int RunPelgrim(const std::vector<std::string>& Args, const TServices& S);

// Installs Services, chooses the texts and runs only the saver of Forms, as
// a guest in a host's window (a screen-saver hack): without the instance
// guard, since a host runs one saver per screen and previews beside them.
// Returns 0.
int RunHostedSaver(const TServices& S, const TModeForms& Forms);
