# Cross build of the Windows .scr: 32-bit mingw-w64, everything linked
# statically so that the executable needs no DLL beyond Windows' own. The
# posix flavour of the compiler gives the full std::thread/std::mutex set.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(PG_MINGW_PREFIX i686-w64-mingw32)
find_program(PG_MINGW_CXX NAMES ${PG_MINGW_PREFIX}-g++-posix ${PG_MINGW_PREFIX}-g++ REQUIRED)
find_program(PG_MINGW_CC NAMES ${PG_MINGW_PREFIX}-gcc-posix ${PG_MINGW_PREFIX}-gcc REQUIRED)
set(CMAKE_C_COMPILER ${PG_MINGW_CC})
set(CMAKE_CXX_COMPILER ${PG_MINGW_CXX})
set(CMAKE_RC_COMPILER ${PG_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PG_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine, in a prefix of this build tree's own.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${CMAKE_BINARY_DIR}/wineprefix)

# GCC 12 warns falsely about std::string's operator+ with a short literal
# once it is inlined (GCC bug 105329).
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
