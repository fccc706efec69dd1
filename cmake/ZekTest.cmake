# zek_add_gtest(name SOURCES... LIBS...): one GoogleTest binary registered with
# CTest, a CTest test per GoogleTest case. Suites named Threaded... run
# threads of their own: their cases carry the label `threaded`, which the
# ThreadSanitizer run selects.
find_package(GTest REQUIRED)
include(GoogleTest)

function(zek_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zek_test_support GTest::gtest GTest::gtest_main
                                        zek_warnings)
  set(threaded "Threaded*.*:*/Threaded*.*")  # the second form: parameterised suites
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${threaded}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${threaded}"
                       PROPERTIES LABELS threaded)
endfunction()
