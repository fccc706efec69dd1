# Cross-builds for 32-bit Windows with MinGW-w64.
set(ZEK_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
