// The program's main forms for the entry.
#include <cstdio>

#include "app/Main.h"
#include "app/SettingF.h"
#include "saver/PgSaverF.h"

namespace {

template <typename TF>
std::unique_ptr<TForm> OpenForm() {
  auto form = std::make_unique<TF>();
  std::string error;
  if (!form->Open(error)) {
    std::fprintf(stderr, "Pelgrim: %s\n", error.c_str());
    return nullptr;
  }
  // A form opens without a window where the platform could not make one (no
  // display); the backend has said why. Such a mode cannot run.
  if (form->Window() == nullptr) return nullptr;
  return form;
}

}  // namespace

TModeForms DefaultModeForms() {
  TModeForms f;
  f.CreateSaver = OpenForm<TPgSaver>;
  f.CreateSetting = OpenForm<TSetting>;
  return f;
}

TRunOutcome RunProgram(const std::vector<std::string>& Args, const TServices& S) {
  return RunProgram(Args, S, DefaultModeForms());
}

int RunPelgrim(const std::vector<std::string>& Args, const TServices& S) {
  return RunPelgrim(Args, S, DefaultModeForms());
}
