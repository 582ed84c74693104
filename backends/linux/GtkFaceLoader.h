// Finds and loads the GTK face's module (GtkFace.h) the first time the
// program needs it. The module is looked for only at places fixed relative
// to the program's own file: beside it (the build folder, a private copy),
// then in the installed package's private library folder, as the build
// placed it relative to the program's folder. No variable of the
// environment and no current folder enters the search, so that nothing from
// outside the installation chooses what code the program runs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "backends/linux/GtkFace.h"

class TLinuxApplication;

// The module's file name.
extern const char* const GtkFaceModuleName;

// The places the module is looked for, in order, for the program at Exe.
// Empty where Exe is not an absolute path.
std::vector<std::filesystem::path> GtkFaceModulePaths(const std::filesystem::path& Exe);

// The face, loaded on the first call; nullptr, with Error saying why (in the
// user's language), where no module could be loaded or it is not this
// build's. The answer of the first call stays.
const TGtkFace* GtkFace(std::string& Error);

// The face where an earlier call has loaded it, else nullptr; never loads.
const TGtkFace* LoadedGtkFace();

// Makes App give every framed form a window of the GTK face, loading it
// with the first such form; where it cannot be loaded, the form gets no
// window and the reason is said on standard error.
void UseGtkFormWindows(TLinuxApplication& App);
