// The form loader on any description: parsed and loaded into the program's
// own two forms with the program's component classes, as the saver window and
// the settings dialog load theirs. A description either loads, leaving every
// component under a name of its own, or fails with a reason.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/SettingF.h"
#include "backends/headless/Headless.h"
#include "forms/FormLoader.h"
#include "forms/StdControls.h"
#include "fuzz/FuzzCheck.h"
#include "ginput/GInput.h"
#include "saver/PgSaverF.h"

namespace {

const TClassTable& ProgramClasses() {
  static const TClassTable classes = [] {
    TClassTable c;
    AddStdControlClasses(c);
    c["TGameInput"] = [](TComponent* Owner, TComponent*) {
      return std::make_unique<TGameInput>(Owner);
    };
    return c;
  }();
  return classes;
}

// The forms with their published methods, loaded without a window.
template <typename TF>
class TLoadable : public TF {
 public:
  bool Load(const TComponentDesc& Desc, std::string& Error) {
    return LoadComponentTree(*this, Desc, ProgramClasses(), this->Methods, Error);
  }
};

// Every component the form owns has a name, and no two the same (names
// compare ignoring ASCII case).
void CheckNames(const TComponent& Form) {
  for (int32_t i = 0; i < Form.ComponentCount(); ++i) {
    const TComponent* c = Form.Component(i);
    FUZZ_CHECK(!c->Name.empty(), "a component without a name");
    FUZZ_CHECK(Form.FindComponent(c->Name) == c, "two components of one name");
  }
}

template <typename TF>
void Load(const TComponentDesc& Desc) {
  TLoadable<TF> form;
  std::string error;
  if (form.Load(Desc, error))
    CheckNames(form);
  else
    FUZZ_CHECK(!error.empty(), "a load failed without a reason");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The components reach the process's services (the joystick, the key state).
  static THeadlessServices services;
  services.Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view text(reinterpret_cast<const char*>(Data), Size);
  TComponentDesc desc;
  std::string error;
  if (!ParseFormDescription(text, desc, error)) {
    FUZZ_CHECK(!error.empty(), "a parse failed without a reason");
    return 0;
  }
  if (desc.ClassName == "TSetting")
    Load<TSetting>(desc);
  else
    Load<TPgSaver>(desc);
  return 0;
}
