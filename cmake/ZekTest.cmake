# zek_add_gtest(name SOURCES... LIBS...): one GoogleTest binary registered with CTest.
if(CMAKE_CROSSCOMPILING AND WIN32)
  # The host's GoogleTest is built for Linux; build Debian's source of it for
  # the target instead, linked into each test program like everything else.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  # Its own CMake files name the targets GTest::gtest and GTest::gtest_main.
  add_subdirectory(/usr/src/googletest "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  # Under Wine each process start costs about a second, so each test
  # program is one CTest test (its output names every failing case), and a
  # build needs no Wine.
  set(ZEK_GTEST_PER_PROGRAM ON)
else()
  find_package(GTest REQUIRED)
  set(ZEK_GTEST_PER_PROGRAM OFF)
endif()
include(GoogleTest)

function(zek_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zek_test_support GTest::gtest GTest::gtest_main
                                        zek_warnings)
  if(ZEK_GTEST_PER_PROGRAM)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
                                            "ZEK_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "ZEK_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  endif()
endfunction()
