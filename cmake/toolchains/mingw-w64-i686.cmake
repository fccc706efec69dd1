# Cross-builds for Windows with Debian's MinGW-w64 (i686), the posix-thread
# variant: std::thread and std::mutex need it. Programs and tests link
# statically so each .exe runs alone, and the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZEK_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ZEK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEK_MINGW_TRIPLE}-windres)
# Resource scripts are written in code page 932, like every text the program shows.
set(CMAKE_RC_FLAGS_INIT "-c 932")

set(CMAKE_FIND_ROOT_PATH /usr/${ZEK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# add_test and gtest_discover_tests run every test program through Wine.
find_program(ZEK_WINE NAMES wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZEK_WINE})
