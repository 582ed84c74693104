// The settings file: the frame interval and the mana amount in an INI file
// beside the executable, or in the user's own configuration folder where the
// executable's folder cannot take it. The saver and the dialog share the
// interval and keep their mana values under keys of their own. The saver
// also reads the game's scale from a key that only the user writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Section and key names as the Shift-JIS bytes the file holds.
extern const std::string SettingsSection;  // "Pelgrimセーバーの情報"
extern const std::string KeyInterval;      // "INTERVAL"
extern const std::string KeySaverMana;     // "マナ"
extern const std::string KeyDialogMana;    // "総・マナ量"
extern const std::string KeyScale;         // "SCALE"

struct TSettingsValues {
  int32_t Interval;
  int32_t Mana;
  // The saver's scale of the game: 1 .. MaxScale as the file gives it, else
  // 0, automatic (the key missing, 0 or any other value). The dialog leaves
  // it 0.
  int32_t Scale = 0;
};

// Where the settings are read and written, decided anew on every call; no
// length limit. Beside the executable (SettingsPathFor) when that file exists
// and can be written, or is missing from a folder that can be written (a
// copy kept in a folder of the user's). Otherwise the per-user file in the
// platform's UserConfigFolder (UserSettingsPathIn), whether or not it exists
// yet; beside the executable again when the platform names no such folder.
std::filesystem::path SettingsPath();
// The executable's path with its extension (from the last dot of the file
// name) replaced by ".INI", or ".INI" appended when the name has no dot.
std::filesystem::path SettingsPathFor(const std::filesystem::path& Executable);
// The per-user file in Folder, named after it: ".../pelgrim-saver" holds
// "pelgrim-saver.INI", "...\Pelgrim" holds "Pelgrim.INI".
std::filesystem::path UserSettingsPathIn(const std::filesystem::path& Folder);

// Interval of 1 or more and mana of 5 or more; when either read value is
// below that, both keys are rewritten to 50 and 50, 50 is returned. The
// scale comes with them and is never written.
TSettingsValues ReadSaverSettings();
// The same values by the same rule, for a saver that is a guest in another
// program's session: the file is never written, so 50 and 50 come back
// without the repair.
TSettingsValues ReadSaverSettingsReadOnly();
// The scale alone, by the rule of TSettingsValues::Scale; never writes.
int32_t ReadSaverScale();
// Interval in 30..100 and the dialog's mana in 10..100, each else 50; never
// writes.
TSettingsValues ReadDialogSettings();
// Writes the interval, the dialog's mana and the same mana under the saver's
// key, as decimal text, making the per-user folder when it is missing. False
// when a value could not be written; the file then holds what the writes
// before it left.
bool WriteDialogSettings(int32_t Interval, int32_t Mana);
