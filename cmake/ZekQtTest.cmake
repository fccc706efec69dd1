# zek_add_qtest(name SOURCES... [LIBS...] [DISPLAY [INPUT_METHOD]]): one
# QtTest binary, registered with CTest under its own name. It runs on Qt's
# offscreen platform (label `offscreen`); with DISPLAY, under
# tests/qt/with-display.sh instead, on a virtual X display of its own with
# openbox (label `display`), so no display is needed outside; with
# INPUT_METHOD also, there, under tests/qt/with-input-method.sh (ibus).
find_package(Qt6 REQUIRED COMPONENTS Test)

function(zek_add_qtest name)
  cmake_parse_arguments(ARG "DISPLAY;INPUT_METHOD" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test zek_warnings)
  if(ARG_DISPLAY)
    set(wrappers ${PROJECT_SOURCE_DIR}/tests/qt/with-display.sh)
    if(ARG_INPUT_METHOD)
      list(APPEND wrappers ${PROJECT_SOURCE_DIR}/tests/qt/with-input-method.sh)
    endif()
    add_test(NAME ${name} COMMAND ${wrappers} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS display)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                            LABELS offscreen)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()
