# The target windows-zip, in a Linux build tree: the Windows programs of both
# cross build trees, the READMEs and the sample dictionaries in one zip,
#   <build>/ZEK-<version>-windows.zip
# (make_zip.cmake says what it holds). The cross trees default to those of
# the presets win32-i686 and win32-x64, so the zip reuses what
# scripts/test-win32.sh builds; a tree not yet configured is configured from
# its preset. CMAKE_BUILD_PARALLEL_LEVEL sets the jobs of those builds.
set(ZEK_WINDOWS_X86_BUILD_DIR "${PROJECT_SOURCE_DIR}/build-win32-i686" CACHE PATH
    "Build tree of the 32-bit Windows programs (preset win32-i686) for windows-zip")
set(ZEK_WINDOWS_X64_BUILD_DIR "${PROJECT_SOURCE_DIR}/build-win32-x64" CACHE PATH
    "Build tree of the 64-bit Windows programs (preset win32-x64) for windows-zip")

set(ZEK_WINDOWS_ZIP "${PROJECT_BINARY_DIR}/ZEK-${PROJECT_VERSION}-windows.zip")
add_custom_target(windows-zip
  COMMAND ${CMAKE_COMMAND}
          -DZEK_SOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DZEK_VERSION=${PROJECT_VERSION}
          -DZEK_X86_BUILD_DIR=${ZEK_WINDOWS_X86_BUILD_DIR}
          -DZEK_X64_BUILD_DIR=${ZEK_WINDOWS_X64_BUILD_DIR}
          -DZEK_STAGE_DIR=${PROJECT_BINARY_DIR}/windows-zip
          -DZEK_ZIP=${ZEK_WINDOWS_ZIP}
          -P ${CMAKE_CURRENT_LIST_DIR}/make_zip.cmake
  COMMENT "Making ZEK-${PROJECT_VERSION}-windows.zip"
  USES_TERMINAL VERBATIM)
