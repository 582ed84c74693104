#include "backends/ini/IniProfileFile.h"

#include <bit>
#include <fstream>
#include <new>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "base/TextFormat.h"
#include "services/Texts.h"

namespace fs = std::filesystem;

TIniLoad LoadIniFile(const fs::path& File, TIniFileText& Text) {
  Text = TIniFileText();
  std::error_code ec;
  fs::file_status st = fs::status(File, ec);
  if (st.type() == fs::file_type::not_found) return ilMissing;
  if (ec || st.type() != fs::file_type::regular) return ilFailed;
  std::ifstream in(File, std::ios::binary);
  if (!in) return ilFailed;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0);
  if (size < 0 || !in) return ilFailed;
  try {
    char bom[2] = {};
    if (size >= 2 && in.read(bom, 2) && bom[0] == '\xFF' && bom[1] == '\xFE') {
      Text.Utf16 = true;
      Text.Units.resize(static_cast<size_t>((size - 2) / 2));
      in.read(reinterpret_cast<char*>(Text.Units.data()),
              static_cast<std::streamsize>(Text.Units.size() * 2));
      Text.Units.resize(static_cast<size_t>(in.gcount()) / 2);
      if constexpr (std::endian::native == std::endian::big)
        for (char16_t& u : Text.Units) u = static_cast<char16_t>(u >> 8 | u << 8);
    } else {
      in.clear();
      in.seekg(0);
      Text.Bytes.resize(static_cast<size_t>(size));
      in.read(Text.Bytes.data(), static_cast<std::streamsize>(size));
      Text.Bytes.resize(static_cast<size_t>(in.gcount()));
    }
  } catch (const std::bad_alloc&) {
    return ilFailed;
  } catch (const std::length_error&) {
    return ilFailed;
  }
  return in.bad() ? ilFailed : ilOk;
}

namespace {

// Older versions named each temporary file after the clock; a killed write
// left one behind for good.
void RemoveOldLeftovers(const fs::path& Target) {
  fs::path own = Target.filename();
  own += ".tmp";
  const fs::path::string_type& prefix = own.native();
  fs::path folder = Target.parent_path();
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    fs::path file = it->path().filename();
    const fs::path::string_type& name = file.native();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool digits = true;
    for (size_t i = prefix.size(); i < name.size(); ++i)
      digits = digits && name[i] >= '0' && name[i] <= '9';
    std::error_code ignored;
    if (digits) fs::remove(it->path(), ignored);
  }
}

#ifndef _WIN32

bool IsFileAt(int Fd, const fs::path& Name) {
  struct stat a, b;
  return fstat(Fd, &a) == 0 && lstat(Name.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// Waits for the file's lock. Where the file system has no locks the write
// goes on without one, as writes did before this lock was taken.
void Lock(int Fd) {
  while (flock(Fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

// The temporary file, made anew and locked. The lock is what makes one
// name safe for writers that meet: whoever holds it is writing the file,
// and a writer that was waiting for it finds the name free again once the
// holder has renamed its file away. A file found at the name whose lock is
// free is a leftover of a killed write (or something planted there): it is
// removed, never written into, so a link there leads the write nowhere.
int OpenTemp(const fs::path& Temp) {
  for (int tries = 0; tries < 16; ++tries) {
    int fd = open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      Lock(fd);
      if (IsFileAt(fd, Temp)) return fd;
      close(fd);  // taken for a leftover by another writer before we locked it
      continue;
    }
    if (errno != EEXIST) return -1;
    int old = open(Temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old < 0) {
      int err = errno;
      if (err == ELOOP) unlink(Temp.c_str());
      if (err == ELOOP || err == ENOENT) continue;
      return -1;
    }
    Lock(old);
    if (IsFileAt(old, Temp)) unlink(Temp.c_str());
    close(old);
  }
  return -1;
}

bool WriteAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    ssize_t n = write(Fd, Bytes.data(), Bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    Bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void SyncFolder(const fs::path& Folder) {
  int fd = open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

#endif

}  // namespace

bool IniWriteTarget(const fs::path& File, fs::path& Target, std::string& Why) {
  std::error_code ec;
  Target = File;
  if (!fs::is_symlink(File, ec)) return true;
  const fs::path real = fs::canonical(File, ec);
  if (ec) {
    Why = TrTerm("a symbolic link that leads to no file");
    return false;
  }
  const fs::path folder = fs::canonical(File.parent_path().empty() ? "." : File.parent_path(), ec);
  if (ec || real.parent_path() != folder) {
    Why = FormatText(TrTerm("a symbolic link to %s, outside its folder"), {real.string()});
    return false;
  }
  Target = real;
  return true;
}

bool ReplaceIniFile(const fs::path& File, std::initializer_list<std::string_view> Pieces) {
  fs::path target;
  std::string why;
  if (!IniWriteTarget(File, target, why)) return false;
  // First, so that on a full disk the space they hold is there for this
  // write.
  RemoveOldLeftovers(target);
  fs::path temp = target;
  temp += ".tmp";
#ifdef _WIN32
  std::error_code ec;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (std::string_view p : Pieces) out.write(p.data(), static_cast<std::streamsize>(p.size()));
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::file_status old = fs::status(target, ec);
  if (!ec && fs::exists(old)) fs::permissions(temp, old.permissions(), ec);
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
  }
  return true;
#else
  struct stat old;
  bool hasOld = stat(target.c_str(), &old) == 0;
  int fd = OpenTemp(temp);
  if (fd < 0) return false;
  bool ok = true;
  for (std::string_view p : Pieces) ok = ok && WriteAll(fd, p);
  // A new file gets the mode the umask leaves; a replaced one keeps its own.
  if (ok && hasOld) fchmod(fd, old.st_mode & 07777);
  // Flushed before the rename: after a power cut the name holds the old file
  // or the whole new one, never an empty one.
  ok = ok && fsync(fd) == 0 && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    close(fd);
    return false;
  }
  SyncFolder(target.parent_path());
  close(fd);  // the lock goes only now, with the name already free
  return true;
#endif
}
