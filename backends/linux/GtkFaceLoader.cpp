/*
 * Loads a shared module with dlopen at most once per process and hands out the face it returns.
 * The first GtkFace call walks the candidate paths, opens those that exist until one passes the
 * build check, and keeps the face or an error text in one function-local record. Later calls, and
 * LoadedGtkFace, only read that record. UseGtkFormWindows registers a maker that calls GtkFace
 * when a window is asked for, so registering it loads nothing by itself.
 */
#include "backends/linux/GtkFaceLoader.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <system_error>

#include "backends/linux/ExecutablePath.h"
#include "backends/linux/LinuxApplication.h"
#include "base/TextFormat.h"
#include "services/Texts.h"

#ifndef PG_GTK_FACE_DIR
#error "PG_GTK_FACE_DIR (the module's folder relative to the program's) is set by the build"
#endif
#ifndef PG_VERSION
#error "PG_VERSION (the project's version) is set by the build"
#endif

const char* const GtkFaceModuleName = "pelgrim-saver-gtk.so";

namespace {

struct TLoaded {
  bool Tried = false;
  const TGtkFace* Face = nullptr;
  std::string Error;
};

TLoaded& Loaded() {
  static TLoaded l;
  return l;
}

// The module at Path, if it is one of this build's; else nullptr, with Why.
const TGtkFace* Open(const std::filesystem::path& Path, std::string& Why) {
  // Bound at once, so that a module that does not fit the program fails here
  // rather than at some later call. Never unloaded: GTK keeps threads and
  // handlers of its own.
  void* h = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    // dlerror clears its message as it hands it over, so it is asked once and the answer kept.
    const char* e = dlerror();
    Why = e != nullptr ? e : Path.string();
    return nullptr;
  }
  using TEntry = const TGtkFace* (*)();
  auto entry = reinterpret_cast<TEntry>(dlsym(h, PG_GTK_FACE_ENTRY));
  const TGtkFace* face = entry != nullptr ? entry() : nullptr;
  // The order counts: Abi is compared before Version is followed as a pointer, and a module
  // without the entry point ends here too, as a null face.
  if (face == nullptr || face->Abi != GtkFaceAbi || std::strcmp(face->Version, PG_VERSION) != 0) {
    Why = FormatText(TrTerm("%s belongs to another build of the program"), {Path.string()});
    dlclose(h);
    return nullptr;
  }
  return face;
}

}  // namespace

std::vector<std::filesystem::path> GtkFaceModulePaths(const std::filesystem::path& Exe) {
  if (!Exe.is_absolute()) return {};
  const std::filesystem::path dir = Exe.parent_path();
  std::vector<std::filesystem::path> out{dir / GtkFaceModuleName};
  const std::filesystem::path installed =
      (dir / PG_GTK_FACE_DIR / GtkFaceModuleName).lexically_normal();
  // Where the build sets the folder to ".", both paths come out the same, and the file is not
  // tried twice.
  if (installed != out.front()) out.push_back(installed);
  return out;
}

const TGtkFace* GtkFace(std::string& Error) {
  TLoaded& l = Loaded();
  if (!l.Tried) {
    // Set before the search, so that a failure is remembered as well.
    l.Tried = true;
    const std::vector<std::filesystem::path> paths = GtkFaceModulePaths(ExecutablePath());
    std::string why;
    for (const std::filesystem::path& p : paths) {
      std::error_code ec;
      // With an error code this does not throw; a path that cannot be examined counts as absent
      // and leaves why empty.
      if (!std::filesystem::exists(p, ec)) continue;
      l.Face = Open(p, why);
      if (l.Face != nullptr) break;
    }
    // An empty why means that no candidate was there to open. After two failures it holds the
    // second one's reason.
    if (l.Face == nullptr)
      l.Error =
          why.empty()
              ? FormatText(TrTerm("the program's GTK module %s is not installed"),
                           {paths.empty() ? std::string(GtkFaceModuleName) : paths.back().string()})
              : FormatText(TrTerm("cannot load the program's GTK module: %s"), {why});
  }
  Error = l.Error;
  return l.Face;
}

const TGtkFace* LoadedGtkFace() {
  return Loaded().Face;
}

void UseGtkFormWindows(TLinuxApplication& App) {
  App.SetFramedWindowMaker([](const TWindowStyle& Style, TWindowEvents& Events,
                              const TScreenPoint& Origin) -> std::unique_ptr<TLinuxWindow> {
    std::string error;
    const TGtkFace* face = GtkFace(error);
    if (face == nullptr) {
      std::fprintf(
          stderr, "Pelgrim: %s\n",
          FormatText(TrTerm("cannot open the window \"%s\": %s"), {Style.Caption, error}).c_str());
      return nullptr;
    }
    return face->MakeFormWindow(Style, Events, Origin);
  });
}
