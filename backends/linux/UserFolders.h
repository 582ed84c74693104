// Where per-user files go on Linux, and the checks the settings layer asks of
// folders and files there.
#pragma once

#include <filesystem>
#include <string>

// The user's configuration folder by the XDG rules: XdgConfigHome when it is
// an absolute path, else Home/.config when Home is one; empty otherwise.
// Either may be null.
std::filesystem::path ConfigHomeFrom(const char* XdgConfigHome, const char* Home);
// The same from this process's environment, with the home folder of the
// password database where $HOME is unset.
std::filesystem::path ConfigHome();

// The one rule for a folder that holds this user's own files (the instance
// guard's lock, the per-user settings): a real directory, not a symbolic
// link, owned by this user, that no one else may write; with Closed, that
// no one else may even read (a folder the guard made for itself in a shared
// place). Opens it as an O_PATH directory descriptor, so that what was
// checked is what is used; -1, with Why ("owned by user 1000, not by this
// user"), when Path breaks the rule or cannot be opened.
int OpenOwnFolder(const std::string& Path, bool Closed, std::string& Why);

// For a folder: files can be made in it. For a file: it can be written and
// so can its folder, through which the profile writer replaces it; a link
// counts by the file it leads to, and one that leads out of its folder
// cannot be written (the profile writer refuses it).
bool CanWritePath(const std::filesystem::path& Path);

// Whether File may hold this user's own settings in a per-user folder: the
// folder, where it exists, keeps the rule of OpenOwnFolder (a missing one is
// made private by MakePrivateFolder), and File, where it is a link, leads to
// a file in that folder. False, with Why ("PATH: what is wrong with it"),
// otherwise.
bool IsPrivateFilePath(const std::filesystem::path& File, std::string& Why);

// Makes Path and any missing parents, each private to the user (0700), as the
// XDG rules ask of the folders they name; true when Path is then a folder
// that keeps the rule of OpenOwnFolder (one found already there included).
bool MakePrivateFolder(const std::filesystem::path& Path);
