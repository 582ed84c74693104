// The process's installed services.
#include "services/Services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "graphics/Graphics.h"
#include "services/Messages.h"

namespace {
TServices GServices;
}

const TServices& Services() {
  return GServices;
}

void SetServices(const TServices& S) {
  const std::pair<const char*, const void*> required[] = {
      {"guard", S.Guard},       {"profile", S.Profile},         {"clock", S.Clock},
      {"system", S.System},     {"application", S.Application}, {"desktop", S.Desktop},
      {"joystick", S.Joystick}, {"key state", S.KeyState},      {"resources", S.Resources},
  };
  for (const auto& [name, service] : required) {
    if (service != nullptr) continue;
    // A backend that leaves one out is a build fault, not a condition to run on.
    std::fprintf(stderr, "Pelgrim: the backend installs no %s service\n", name);
    std::abort();
  }
  GServices = S;
  // The busy guard of the sprite lists waits by dispatching messages; it
  // dispatches through the application that is installed now.
  SetProcessMessagesHook([app = S.Application] { app->ProcessMessages(); });
}

void ClearServices() {
  GServices = TServices();
  SetProcessMessagesHook(nullptr);
}

void TNativeWindow::Present(const TBitmap& Bitmap) {
  const TRect all = Rect(0, 0, Bitmap.Width(), Bitmap.Height());
  PresentRects(Bitmap, std::span<const TRect>(&all, 1));
}

void TNativeWindow::PresentCopy(const TBitmap& Source, TBitmap& Lent) {
  Lent.Canvas().Draw(0, 0, Source);
  Present(Lent);
}

int32_t ScaleForDpi(double Dpi) {
  // Also false for a NaN.
  if (!(Dpi > 0)) return 1;
  const double s = std::nearbyint(std::min(Dpi, 96.0 * MaxScale) / 96.0);
  return std::clamp(static_cast<int32_t>(s), 1, MaxScale);
}
