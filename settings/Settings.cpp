#include "settings/Settings.h"

#include <vector>

#include "services/Services.h"

const std::string SettingsSection =
    "Pelgrim\x83\x5A\x81\x5B\x83\x6F\x81\x5B\x82\xCC\x8F\xEE\x95\xF1";
const std::string KeyInterval = "INTERVAL";
const std::string KeySaverMana = "\x83\x7D\x83\x69";
const std::string KeyDialogMana = "\x91\x8D\x81\x45\x83\x7D\x83\x69\x97\xCA";
const std::string KeyScale = "SCALE";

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
  TSystemService& sys = *Services().System;
  std::filesystem::path beside = SettingsPathFor(sys.ExecutablePath());
  // Portable use: a copy in a folder of the user's own keeps its settings
  // beside it. An installed copy, in a folder the user cannot write, keeps
  // them in the user's own configuration folder.
  std::error_code ec;
  const bool exists = std::filesystem::exists(beside, ec);
  if (exists ? sys.CanWrite(beside) : sys.CanWrite(beside.parent_path())) return beside;
  std::filesystem::path folder = sys.UserConfigFolder();
  if (folder.empty()) return beside;
  return UserSettingsPathIn(folder);
}

namespace {

// Each operation forms the path once and reads the file once for all its
// keys: a settings file can be large, and a start should not read it twice.
std::vector<int32_t> ReadKeys(const std::vector<std::string>& Keys,
                              const std::filesystem::path& File) {
  return Services().Profile->GetProfileInts(SettingsSection, Keys, 0, File);
}

// The per-user folder is made by the first write, never by a read, so that
// a dialog cancelled or a saver that needed no repair leaves nothing behind.
bool MakeFolderOf(const std::filesystem::path& File) {
  std::filesystem::path folder = File.parent_path();
  std::error_code ec;
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return true;
  return Services().System->MakeFolder(folder);
}

bool WriteKey(const std::string& Key, const std::string& Value, const std::filesystem::path& File) {
  return MakeFolderOf(File) &&
         Services().Profile->WriteProfileString(SettingsSection, Key, Value, File);
}

// The saver's rule: both values stand, or neither does.
bool SaverValuesStand(const std::vector<int32_t>& V) {
  return V[0] >= 1 && V[1] >= 5;
}

// A scale the user wrote stands on its own; anything but 1 .. MaxScale
// leaves the choice to the desktop, as a missing key does.
int32_t ScaleOf(int32_t Value) {
  return Value >= 1 && Value <= MaxScale ? Value : 0;
}

const std::vector<std::string>& SaverKeys() {
  static const std::vector<std::string> keys{KeyInterval, KeySaverMana, KeyScale};
  return keys;
}

}  // namespace

TSettingsValues ReadSaverSettings() {
  std::filesystem::path file = SettingsPath();
  std::vector<int32_t> v = ReadKeys(SaverKeys(), file);
  if (SaverValuesStand(v)) return {v[0], v[1], ScaleOf(v[2])};
  WriteKey(KeyInterval, "50", file);
  WriteKey(KeySaverMana, "50", file);
  return {50, 50, ScaleOf(v[2])};
}

TSettingsValues ReadSaverSettingsReadOnly() {
  std::vector<int32_t> v = ReadKeys(SaverKeys(), SettingsPath());
  if (SaverValuesStand(v)) return {v[0], v[1], ScaleOf(v[2])};
  return {50, 50, ScaleOf(v[2])};
}

int32_t ReadSaverScale() {
  return ScaleOf(ReadKeys({KeyScale}, SettingsPath())[0]);
}

TSettingsValues ReadDialogSettings() {
  std::vector<int32_t> v = ReadKeys({KeyInterval, KeyDialogMana}, SettingsPath());
  int32_t interval = v[0];
  int32_t mana = v[1];
  if (interval < 30 || interval > 100) interval = 50;
  if (mana < 10 || mana > 100) mana = 50;
  return {interval, mana};
}

bool WriteDialogSettings(int32_t Interval, int32_t Mana) {
  const std::filesystem::path file = SettingsPath();
  // The saver reads its mana from a key of its own. Written there too, the
  // mana chosen in the dialog takes effect, and the saver's first start after
  // OK on a new file finds both of its keys and keeps the chosen interval in
  // place of resetting both to 50. The dialog's range (10..100) is within
  // what the saver accepts.
  return WriteKey(KeyInterval, std::to_string(Interval), file) &&
         WriteKey(KeyDialogMana, std::to_string(Mana), file) &&
         WriteKey(KeySaverMana, std::to_string(Mana), file);
}
