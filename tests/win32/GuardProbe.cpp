// A second process for the Win32 system tests:
//   pg_guard_probe guard NAME      exits 3 when the named mutex exists already,
//                                  0 when it took it;
//   pg_guard_probe args FILE ...   writes its arguments as the backend splits
//                                  them, one a line, to FILE.
#include <fstream>
#include <string>
#include <vector>

#include "backends/win32/Win32System.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string mode = argv[1];
  if (mode == "guard") return pgwin::TWin32Guard().CreateGuard(argv[2]) == grAlreadyExists ? 3 : 0;
  if (mode == "args") {
    std::vector<std::string> args = pgwin::CommandLineArgs();
    std::ofstream out(argv[2], std::ios::binary);
    for (size_t i = 2; i < args.size(); ++i) out << args[i] << "\n";
    return 0;
  }
  return 2;
}
