# Cross-builds for 64-bit Windows with MinGW-w64.
set(ZEK_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
