// The GTK 3 face of the Linux program: the framed forms' windows (the
// settings dialog), the message box and GTK's share of the message pump. It is built as a module of
// its own (pelgrim-saver-gtk.so) that the program loads the first time it needs it
// (GtkFaceLoader.h), so that the saver and the hack never load GTK; the
// module calls back into the program's own code (the control models, the
// texts), which the program exports to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backends/linux/LinuxWindow.h"
#include "services/Services.h"

// Raised whenever the table below changes, so that a program never uses a
// module of another build's table.
constexpr uint32_t GtkFaceAbi = 1;

struct TGtkFace {
  uint32_t Abi = GtkFaceAbi;
  const char* Version = "";  // the project's version the module was built at
  // The window of the framed form behind Events (GtkFormWindow.h), or
  // nullptr, after saying why, where GTK cannot open the display.
  std::unique_ptr<TLinuxWindow> (*MakeFormWindow)(const TWindowStyle& Style, TWindowEvents& Events,
                                                  const TScreenPoint& Origin) = nullptr;
  // The box of MessageBox.h: false, with the text on standard error, where
  // GTK cannot open the display.
  bool (*ShowMessageBox)(const std::string& Text, const std::string& Caption) = nullptr;
  // Whether GTK has a display open: its windows' events then wait in its
  // main loop.
  bool (*Running)() = nullptr;
  // Dispatches what GTK has pending, without waiting.
  void (*Dispatch)() = nullptr;
  // Sleeps until one of GTK's sources is ready or TimeoutMs have passed.
  void (*Wait)(uint32_t TimeoutMs) = nullptr;
};

// The module's one entry, looked up by this name.
#define PG_GTK_FACE_ENTRY "PelgrimGtkFace"
extern "C" const TGtkFace* PelgrimGtkFace();
