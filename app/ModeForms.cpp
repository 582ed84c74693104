// The program's main forms for the entry.
#include <cstdio>

#include "app/Main.h"
#include "app/SettingF.h"
#include "saver/PgSaverF.h"

namespace {

template <typename TF>
std::unique_ptr<TForm> OpenForm(std::unique_ptr<TF> Form) {
  std::string error;
  if (!Form->Open(error)) {
    std::fprintf(stderr, "Pelgrim: %s\n", error.c_str());
    return nullptr;
  }
  // A form opens without a window where the platform could not make one (no
  // display); the backend has said why. Such a mode cannot run.
  if (Form->Window() == nullptr) return nullptr;
  return Form;
}

}  // namespace

TModeForms DefaultModeForms() {
  return DefaultModeForms(TSaverOptions{});
}

TModeForms DefaultModeForms(const TSaverOptions& Options) {
  TModeForms f;
  f.CreateSaver = [Options] { return OpenForm(std::make_unique<TPgSaver>(nullptr, Options)); };
  f.CreateSetting = [] { return OpenForm(std::make_unique<TSetting>()); };
  return f;
}

TRunOutcome RunProgram(const std::vector<std::string>& Args, const TServices& S) {
  return RunProgram(Args, S, DefaultModeForms());
}

int RunPelgrim(const std::vector<std::string>& Args, const TServices& S) {
  return RunPelgrim(Args, S, DefaultModeForms());
}
