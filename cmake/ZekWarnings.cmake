# Warning flags for every target of ours; -Werror only when ZEK_WERROR is on (CI).
add_library(zek_warnings INTERFACE)
target_compile_options(zek_warnings INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports -Wrestrict falsely on std::string concatenation at -O3
  # (GCC bug 105329), which would break optimised builds with -Werror.
  target_compile_options(zek_warnings INTERFACE -Wno-restrict)
endif()
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Checks the locking that core/base/thread_annotations.h's attributes state.
  target_compile_options(zek_warnings INTERFACE -Wthread-safety)
endif()
if(ZEK_WERROR)
  target_compile_options(zek_warnings INTERFACE -Werror)
endif()
