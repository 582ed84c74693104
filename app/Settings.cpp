#include "app/Settings.h"

#include "platform/Services.h"

const std::string SettingsSection =
    "Pelgrim\x83\x5A\x81\x5B\x83\x6F\x81\x5B\x82\xCC\x8F\xEE\x95\xF1";
const std::string KeyInterval = "INTERVAL";
const std::string KeySaverMana = "\x83\x7D\x83\x69";
const std::string KeyDialogMana = "\x91\x8D\x81\x45\x83\x7D\x83\x69\x97\xCA";

std::filesystem::path SettingsPathFor(const std::filesystem::path& Executable) {
  // The rule works on the file name alone: a dot in a folder name never
  // counts, and a leading dot does (".scr" becomes ".INI").
  std::filesystem::path::string_type name = Executable.filename().native();
  auto dot = name.find_last_of('.');
  if (dot != std::filesystem::path::string_type::npos) name.erase(dot);
  std::filesystem::path result = Executable;
  result.replace_filename(name);
  result += ".INI";
  return result;
}

std::filesystem::path UserSettingsPathIn(const std::filesystem::path& Folder) {
  std::filesystem::path name = Folder.filename();
  name += ".INI";
  return Folder / name;
}

std::filesystem::path SettingsPath() {
  TSystemService* sys = Services().System;
  if (!sys) return SettingsPathFor({});
  std::filesystem::path beside = SettingsPathFor(sys->ExecutablePath());
  // Portable use: a copy in a folder of the user's own keeps its settings
  // beside it. An installed copy, in a folder the user cannot write, keeps
  // them in the user's own configuration folder.
  std::error_code ec;
  const bool exists = std::filesystem::exists(beside, ec);
  if (exists ? sys->CanWrite(beside) : sys->CanWrite(beside.parent_path())) return beside;
  std::filesystem::path folder = sys->UserConfigFolder();
  if (folder.empty()) return beside;
  return UserSettingsPathIn(folder);
}

namespace {

int32_t ReadKey(const std::string& Key, const std::filesystem::path& File) {
  TProfileService* p = Services().Profile;
  return p ? p->GetProfileInt(SettingsSection, Key, 0, File) : 0;
}

// The per-user folder is made by the first write, never by a read, so that
// a dialog cancelled or a saver that needed no repair leaves nothing behind.
bool MakeFolderOf(const std::filesystem::path& File) {
  std::filesystem::path folder = File.parent_path();
  std::error_code ec;
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return true;
  TSystemService* sys = Services().System;
  return sys && sys->MakeFolder(folder);
}

bool WriteKey(const std::string& Key, const std::string& Value, const std::filesystem::path& File) {
  TProfileService* p = Services().Profile;
  return p && MakeFolderOf(File) && p->WriteProfileString(SettingsSection, Key, Value, File);
}

}  // namespace

TSettingsValues ReadSaverSettings() {
  int32_t interval = ReadKey(KeyInterval, SettingsPath());
  int32_t mana = ReadKey(KeySaverMana, SettingsPath());
  if (interval < 1 || mana < 5) {
    WriteKey(KeyInterval, "50", SettingsPath());
    WriteKey(KeySaverMana, "50", SettingsPath());
    interval = 50;
    mana = 50;
  }
  return {interval, mana};
}

TSettingsValues ReadDialogSettings() {
  int32_t interval = ReadKey(KeyInterval, SettingsPath());
  int32_t mana = ReadKey(KeyDialogMana, SettingsPath());
  if (interval < 30 || interval > 100) interval = 50;
  if (mana < 10 || mana > 100) mana = 50;
  return {interval, mana};
}

bool WriteDialogSettings(int32_t Interval, int32_t Mana) {
  return WriteKey(KeyInterval, std::to_string(Interval), SettingsPath()) &&
         WriteKey(KeyDialogMana, std::to_string(Mana), SettingsPath());
}
