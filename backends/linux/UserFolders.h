// Where per-user files go on Linux, and the checks the settings layer asks of
// folders and files there.
#pragma once

#include <filesystem>

// The user's configuration folder by the XDG rules: XdgConfigHome when it is
// an absolute path, else Home/.config when Home is one; empty otherwise.
// Either may be null.
std::filesystem::path ConfigHomeFrom(const char* XdgConfigHome, const char* Home);
// The same from this process's environment, with the home folder of the
// password database where $HOME is unset.
std::filesystem::path ConfigHome();

// For a folder: files can be made in it. For a file: it can be written and
// so can its folder, through which the profile writer replaces it.
bool CanWritePath(const std::filesystem::path& Path);

// Makes Path and any missing parents, each private to the user (0700), as the
// XDG rules ask of the folders they name; true when Path is a folder after.
bool MakePrivateFolder(const std::filesystem::path& Path);
