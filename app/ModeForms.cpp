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

int RunPelgrim(const std::vector<std::string>& Args, const TServices& S) {
  return RunPelgrim(Args, S, DefaultModeForms());
}
