// The settings file: the frame interval and the mana amount in an INI file
// beside the executable. The saver and the dialog share the interval and keep
// their mana values under keys of their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Section and key names as the Shift-JIS bytes the file holds.
extern const std::string SettingsSection;  // "Pelgrimセーバーの情報"
extern const std::string KeyInterval;      // "INTERVAL"
extern const std::string KeySaverMana;     // "マナ"
extern const std::string KeyDialogMana;    // "総・マナ量"

struct TSettingsValues {
  int32_t Interval;
  int32_t Mana;
};

// The running executable's path with its extension (from the last dot of the
// file name) replaced by ".INI", or ".INI" appended when the name has no dot.
// Formed anew on every call; no length limit.
std::filesystem::path SettingsPath();
// The same rule applied to a given executable path.
std::filesystem::path SettingsPathFor(const std::filesystem::path& Executable);

// Interval of 1 or more and mana of 5 or more; when either read value is
// below that, both keys are rewritten to 50 and 50, 50 is returned.
TSettingsValues ReadSaverSettings();
// Interval in 30..100 and the dialog's mana in 10..100, each else 50; never
// writes.
TSettingsValues ReadDialogSettings();
// Writes the interval, the dialog's mana and the same mana under the saver's
// key, as decimal text; failures are ignored.
void WriteDialogSettings(int32_t Interval, int32_t Mana);
