// A second process for the instance-guard test: exits 3 when the named mutex
// given as its argument exists already, 0 when it took it.
#include <cstdio>

#include "platform/win32/Win32System.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  return pgwin::TWin32Guard().CreateGuard(argv[1]) == grAlreadyExists ? 3 : 0;
}
