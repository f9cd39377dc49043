# Cross build for 64-bit Windows with Debian's mingw-w64, the POSIX threads variant
# (g++-mingw-w64-x86-64-posix): GoogleTest needs std::mutex, which the win32 variant lacks.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Every executable is linked statically, so it runs on a Windows machine without the compiler's
# runtime DLLs (libstdc++, libgcc, winpthread) beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs the cross-built test programs under Wine (in WINEPREFIX when set, else a throw-away prefix).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../../tests/windows/wine-run.sh")

# GCC 12 reports impossible overlaps inside libstdc++'s own std::string code at -O2 (GCC bug 105329);
# the warning says nothing about this project's code, and the mingw preset turns warnings into errors.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
