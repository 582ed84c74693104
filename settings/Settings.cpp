#include "settings/Settings.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/TextFormat.h"
#include "services/Services.h"
#include "services/Texts.h"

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

// Where one operation reads and writes: SettingsPath, unless that is the
// per-user file and the system finds it not the user's own (a folder of
// another user's or open to others' writes, a link planted to lead out of
// it). Such a place is neither read nor written, since someone else could
// choose what the settings say or where a write of them lands; the user is
// told why.
std::optional<std::filesystem::path> UsablePlace() {
  TSystemService& sys = *Services().System;
  std::filesystem::path file = SettingsPath();
  const std::filesystem::path folder = sys.UserConfigFolder();
  std::string why;
  if (folder.empty() || file != UserSettingsPathIn(folder) || sys.IsPrivateFile(file, why))
    return file;
  std::fprintf(stderr, "Pelgrim: %s\n",
               FormatText(TrTerm("the settings are neither read nor saved: %s"), {why}).c_str());
  return std::nullopt;
}

// Each operation forms the path once and reads the file once for all its
// keys: a settings file can be large, and a start should not read it twice.
// No place reads as a missing file.
std::vector<int32_t> ReadKeys(const std::vector<std::string>& Keys,
                              const std::optional<std::filesystem::path>& File) {
  if (!File) return std::vector<int32_t>(Keys.size(), 0);
  return Services().Profile->GetProfileInts(SettingsSection, Keys, 0, *File);
}

// Once per operation whose writes failed: no settings place could be used.
void SayNotSaved(const std::filesystem::path& File) {
  const std::filesystem::path folder = File.parent_path();
  std::error_code ec;
  std::string said;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
    said = FormatText(TrTerm("the settings are not saved: the folder %s cannot be made"),
                      {folder.string()});
  else if (Services().System->UserConfigFolder().empty())
    said = FormatText(TrTerm("the settings are not saved: %s cannot be written, and the system "
                             "names no configuration folder of the user's"),
                      {File.string()});
  else
    said = FormatText(TrTerm("the settings are not saved: %s cannot be written"), {File.string()});
  std::fprintf(stderr, "Pelgrim: %s\n", said.c_str());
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

// A file beside the executable that cannot be written or replaced (its
// folder read-only) still holds the user's settings. While the per-user file
// that takes its place does not exist yet, they are read from it, and the
// per-user file starts from them: moving to the per-user file never resets
// the settings. Empty where File is that file itself, or exists.
std::filesystem::path SeedFileFor(const std::filesystem::path& File) {
  const std::filesystem::path beside = SettingsPathFor(Services().System->ExecutablePath());
  std::error_code ec;
  if (File == beside || std::filesystem::exists(File, ec) || ec ||
      !std::filesystem::is_regular_file(beside, ec))
    return {};
  return beside;
}

// Where an operation that only reads takes its values: the seed while there
// is one, else the place itself.
std::optional<std::filesystem::path> ReadPlaceFor(
    const std::optional<std::filesystem::path>& Place) {
  if (!Place) return Place;
  std::filesystem::path seed = SeedFileFor(*Place);
  return seed.empty() ? *Place : seed;
}

// Before the first write of a per-user file that takes over Seed, the
// program's keys that the write leaves out get Seed's values. A value that
// reads as 0 is the same as none, on every side.
void CarryOver(const std::filesystem::path& Seed, const std::filesystem::path& File,
               const std::vector<std::string>& Written) {
  if (Seed.empty()) return;
  static const std::vector<std::string> all{KeyInterval, KeySaverMana, KeyDialogMana, KeyScale};
  const std::vector<int32_t> v = ReadKeys(all, Seed);
  for (size_t i = 0; i < all.size(); ++i)
    if (v[i] != 0 && std::find(Written.begin(), Written.end(), all[i]) == Written.end())
      WriteKey(all[i], std::to_string(v[i]), File);
}

}  // namespace

TSettingsValues ReadSaverSettings() {
  const std::optional<std::filesystem::path> file = UsablePlace();
  const std::filesystem::path seed = file ? SeedFileFor(*file) : std::filesystem::path();
  std::vector<int32_t> v = ReadKeys(SaverKeys(), seed.empty() ? file : seed);
  if (SaverValuesStand(v)) return {v[0], v[1], ScaleOf(v[2])};
  if (file) {
    CarryOver(seed, *file, {KeyInterval, KeySaverMana});
    const bool interval = WriteKey(KeyInterval, "50", *file);
    const bool mana = WriteKey(KeySaverMana, "50", *file);
    if (!interval || !mana) SayNotSaved(*file);
  }
  return {50, 50, ScaleOf(v[2])};
}

TSettingsValues ReadSaverSettingsReadOnly() {
  std::vector<int32_t> v = ReadKeys(SaverKeys(), ReadPlaceFor(UsablePlace()));
  if (SaverValuesStand(v)) return {v[0], v[1], ScaleOf(v[2])};
  return {50, 50, ScaleOf(v[2])};
}

int32_t ReadSaverScale() {
  return ScaleOf(ReadKeys({KeyScale}, ReadPlaceFor(UsablePlace()))[0]);
}

TSettingsValues ReadDialogSettings() {
  std::vector<int32_t> v = ReadKeys({KeyInterval, KeyDialogMana}, ReadPlaceFor(UsablePlace()));
  int32_t interval = v[0];
  int32_t mana = v[1];
  if (interval < 30 || interval > 100) interval = 50;
  if (mana < 10 || mana > 100) mana = 50;
  return {interval, mana};
}

bool WriteDialogSettings(int32_t Interval, int32_t Mana) {
  const std::optional<std::filesystem::path> place = UsablePlace();
  if (!place) return false;
  const std::filesystem::path& file = *place;
  // The saver reads its mana from a key of its own. Written there too, the
  // mana chosen in the dialog takes effect, and the saver's first start after
  // OK on a new file finds both of its keys and keeps the chosen interval in
  // place of resetting both to 50. The dialog's range (10..100) is within
  // what the saver accepts.
  CarryOver(SeedFileFor(file), file, {KeyInterval, KeyDialogMana, KeySaverMana});
  const bool written = WriteKey(KeyInterval, std::to_string(Interval), file) &&
                       WriteKey(KeyDialogMana, std::to_string(Mana), file) &&
                       WriteKey(KeySaverMana, std::to_string(Mana), file);
  if (!written) SayNotSaved(file);
  return written;
}
