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
  return form;
}

}  // namespace

TModeForms DefaultModeForms() {
  TModeForms f;
  f.CreateSaver = OpenForm<TPgSaver>;
  f.CreateSetting = OpenForm<TSetting>;
  return f;
}

int RunPelgrim(const std::vector<std::string>& Args, const TServices& S) {
  return RunPelgrim(Args, S, DefaultModeForms());
}
