# Warning flags for every target of ours; -Werror only when ZEK_WERROR is on (CI).
add_library(zek_warnings INTERFACE)
target_compile_options(zek_warnings INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor)
if(ZEK_WERROR)
  target_compile_options(zek_warnings INTERFACE -Werror)
endif()
