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

std::filesystem::path SettingsPath() {
  TSystemService* sys = Services().System;
  return SettingsPathFor(sys ? sys->ExecutablePath() : std::filesystem::path());
}

namespace {

int32_t ReadKey(const std::string& Key, const std::filesystem::path& File) {
  TProfileService* p = Services().Profile;
  return p ? p->GetProfileInt(SettingsSection, Key, 0, File) : 0;
}

void WriteKey(const std::string& Key, const std::string& Value, const std::filesystem::path& File) {
  if (TProfileService* p = Services().Profile)
    p->WriteProfileString(SettingsSection, Key, Value, File);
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

void WriteDialogSettings(int32_t Interval, int32_t Mana) {
  WriteKey(KeyInterval, std::to_string(Interval), SettingsPath());
  WriteKey(KeyDialogMana, std::to_string(Mana), SettingsPath());
  // The saver reads its mana from a key of its own. Written here too, the
  // mana chosen in the dialog takes effect, and the saver's first start after
  // OK on a new file finds both of its keys and keeps the chosen interval in
  // place of resetting both to 50. The dialog's range (10..100) is within
  // what the saver accepts.
  WriteKey(KeySaverMana, std::to_string(Mana), SettingsPath());
}
