// The entry's command line on any arguments (the input's bytes split at NUL,
// as no argument can hold one): normalising is idempotent and leaves no lower
// case letter and no blank or control byte at either end; only the first
// argument counts, and only in its normalised form; and the entry, run on the
// headless backend, runs the mode chosen, once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Main.h"
#include "backends/headless/Headless.h"
#include "forms/Form.h"
#include "fuzz/FuzzCheck.h"

namespace {

// A main form that closes itself on its first paint, so that the run ends.
class TClosingForm : public TForm {
 public:
  TClosingForm() : TForm(nullptr) {
    Methods["FormPaint"] = TNotifyEvent([this](TObject*) { Close(); });
  }
};

void CheckNormalised(const std::string& Argument) {
  const std::string n = NormaliseArgument(Argument);
  FUZZ_CHECK(NormaliseArgument(n) == n, "normalising twice changes the argument");
  FUZZ_CHECK(n.size() <= Argument.size(), "normalising made the argument longer");
  for (char c : n) FUZZ_CHECK(!(c >= 'a' && c <= 'z'), "a lower case letter is left");
  if (!n.empty()) {
    FUZZ_CHECK(static_cast<unsigned char>(n.front()) > 32, "a blank or control byte leads");
    FUZZ_CHECK(static_cast<unsigned char>(n.back()) > 32, "a blank or control byte ends it");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::vector<std::string> args;
  const std::string_view in(reinterpret_cast<const char*>(Data), Size);
  if (!in.empty()) {
    size_t at = 0;
    while (args.size() < 8) {
      const size_t nul = in.find('\0', at);
      args.emplace_back(in.substr(at, nul == std::string_view::npos ? in.npos : nul - at));
      if (nul == std::string_view::npos) break;
      at = nul + 1;
    }
  }
  for (const std::string& a : args) CheckNormalised(a);

  const TRunMode mode = ChooseMode(args);
  if (args.empty()) {
    FUZZ_CHECK(mode == rmSettings, "no argument is not the settings dialog");
  } else {
    FUZZ_CHECK(mode == ChooseMode({args[0]}), "an argument after the first counted");
    FUZZ_CHECK(mode == ChooseMode({NormaliseArgument(args[0])}), "the raw argument counted");
  }

  THeadlessServices env;
  std::vector<TRunMode> made;
  TModeForms forms;
  auto maker = [&made](TRunMode m) {
    return [&made, m]() -> std::unique_ptr<TForm> {
      made.push_back(m);
      auto f = std::make_unique<TClosingForm>();
      std::string error;
      FUZZ_CHECK(
          f->Open(R"({"Name":"F","Class":"TForm","Events":{"OnPaint":"FormPaint"}})", {}, error),
          "the closing form does not open");
      return f;
    };
  };
  forms.CreateSaver = maker(rmSaver);
  forms.CreateSetting = maker(rmSettings);
  FUZZ_CHECK(RunProgram(args, env.Table(), forms) == roDone, "a run with forms failed");
  const bool windowed = mode == rmSaver || mode == rmSettings;
  FUZZ_CHECK(made.size() == (windowed ? 1u : 0u) && (!windowed || made[0] == mode),
             "the entry made other forms than its mode's");
  FUZZ_CHECK(env.Application.MessageBoxes.size() == (mode == rmPassword ? 1u : 0u),
             "a message box outside password mode, or none in it");
  FUZZ_CHECK(env.Application.Runs == (windowed ? 1 : 0), "the message loop ran for no window");
  return 0;
}
