# What the two Windows toolchain files share; each sets ZEK_MINGW_ARCH first.
# Debian's MinGW-w64, the posix-thread variant: std::thread and std::mutex
# need it. Programs and tests link statically so each .exe runs alone, and
# the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${ZEK_MINGW_ARCH})

set(ZEK_MINGW_TRIPLE ${ZEK_MINGW_ARCH}-w64-mingw32)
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

# add_test runs every test program through Wine; Debian's wine starts
# 64-bit programs with its wine64 loader by itself.
find_program(ZEK_WINE NAMES wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZEK_WINE})
