# Makes the Windows zip; the target windows-zip runs it with cmake -P
# (ZekWindowsZip.cmake passes the variables below). It builds zek.exe and
# zek-search.exe in both cross build trees and packs
#   ZEK-<version>/README-ja.txt, README-en.txt
#   ZEK-<version>/LICENSE.txt                    the licence
#   ZEK-<version>/x64/zek.exe, zek-search.exe    64-bit
#   ZEK-<version>/x86/zek.exe, zek-search.exe    32-bit
#   ZEK-<version>/samples/...                    every sample .DIC file
# The programs are linked statically, so they need no DLL of ours beside them;
# the copies in the zip are stripped (the trees build with debug information).
# The READMEs go as UTF-8 with a byte order mark and CRLF line ends (the
# licence, ASCII, with CRLF line ends): Notepad
# reads such a file right on any Windows from 7 on, whatever the system code
# page, where code page 932 text reads right only on a Japanese system. The
# sample dictionaries go as they are, code page 932 bytes. Names in the zip
# are ASCII, since Explorer's own unpacking reads names in the system's code
# page and would garble others.
#
# Variables: ZEK_SOURCE_DIR, ZEK_VERSION, ZEK_X86_BUILD_DIR,
# ZEK_X64_BUILD_DIR, ZEK_STAGE_DIR (emptied and refilled), ZEK_ZIP.
cmake_minimum_required(VERSION 3.25)

foreach(var ZEK_SOURCE_DIR ZEK_VERSION ZEK_X86_BUILD_DIR ZEK_X64_BUILD_DIR ZEK_STAGE_DIR ZEK_ZIP)
  if(NOT ${var})
    message(FATAL_ERROR "make_zip.cmake needs -D${var}=...")
  endif()
endforeach()

set(top "ZEK-${ZEK_VERSION}")
set(stage "${ZEK_STAGE_DIR}/${top}")
file(REMOVE_RECURSE "${ZEK_STAGE_DIR}")
file(MAKE_DIRECTORY "${stage}")
set(packed)

# One architecture: configure its tree from the preset if it has never been
# configured, build the two programs, and stage stripped copies.
function(zek_stage_programs folder preset build_dir)
  if(NOT EXISTS "${build_dir}/CMakeCache.txt")
    message(STATUS "windows-zip: configuring ${build_dir} (preset ${preset})")
    execute_process(COMMAND ${CMAKE_COMMAND} --preset ${preset} -B "${build_dir}"
                    WORKING_DIRECTORY "${ZEK_SOURCE_DIR}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${build_dir}" --target zek zek-search
                  COMMAND_ERROR_IS_FATAL ANY)
  file(STRINGS "${build_dir}/CMakeCache.txt" strip_line REGEX "^CMAKE_STRIP:[A-Z]+=")
  string(REGEX REPLACE "^CMAKE_STRIP:[A-Z]+=" "" strip "${strip_line}")
  if(NOT strip)
    message(FATAL_ERROR "windows-zip: ${build_dir} names no strip program (CMAKE_STRIP)")
  endif()
  file(MAKE_DIRECTORY "${stage}/${folder}")
  foreach(program app/win32/zek.exe app/cli/zek-search.exe)
    get_filename_component(name "${program}" NAME)
    execute_process(COMMAND "${strip}" -o "${stage}/${folder}/${name}" "${build_dir}/${program}"
                    COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND packed "${top}/${folder}/${name}")
  endforeach()
  set(packed "${packed}" PARENT_SCOPE)
endfunction()

zek_stage_programs(x64 win32-x64 "${ZEK_X64_BUILD_DIR}")
zek_stage_programs(x86 win32-i686 "${ZEK_X86_BUILD_DIR}")

string(ASCII 239 187 191 bom)
foreach(language ja en)
  file(READ "${ZEK_SOURCE_DIR}/packaging/windows/README-${language}.txt.in" text)
  string(CONFIGURE "${text}" text @ONLY)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${stage}/README-${language}.txt" "${bom}${text}")
  list(APPEND packed "${top}/README-${language}.txt")
endforeach()

file(READ "${ZEK_SOURCE_DIR}/LICENSE" text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${stage}/LICENSE.txt" "${text}")
list(APPEND packed "${top}/LICENSE.txt")

file(GLOB_RECURSE samples RELATIVE "${ZEK_SOURCE_DIR}/samples" "${ZEK_SOURCE_DIR}/samples/*.DIC")
if(NOT samples)
  message(FATAL_ERROR "windows-zip: no .DIC file in ${ZEK_SOURCE_DIR}/samples")
endif()
foreach(sample ${samples})
  get_filename_component(folder "${stage}/samples/${sample}" DIRECTORY)
  file(COPY "${ZEK_SOURCE_DIR}/samples/${sample}" DESTINATION "${folder}")
  list(APPEND packed "${top}/samples/${sample}")
endforeach()

# Named one by one, in order, so the listing is the same from run to run.
list(SORT packed)
file(REMOVE "${ZEK_ZIP}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${ZEK_ZIP}" --format=zip -- ${packed}
                WORKING_DIRECTORY "${ZEK_STAGE_DIR}" COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "windows-zip: ${ZEK_ZIP}")
