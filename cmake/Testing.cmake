# zefa_add_test(<name> SOURCES <files...> [LIBS <targets...>] [GUI]
#               [ENVIRONMENT <VAR=value...>] [TIMEOUT <seconds>])
#
# Builds one GoogleTest executable and registers every test case in it with
# ctest. Each case runs through tests/support/hermetic-run, which gives it its
# own HOME, TMPDIR, XDG folders and registry store root, all removed afterwards.
# GUI tests get a main that creates the QApplication (offscreen platform unless
# the ENVIRONMENT says otherwise).
include(GoogleTest)

set(ZEFA_HERMETIC_RUN "${CMAKE_SOURCE_DIR}/tests/support/hermetic-run")

function(zefa_add_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE zefa_test_guimain)
  else()
    target_link_libraries(${name} PRIVATE zefa_test_main)
  endif()
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${ZEFA_HERMETIC_RUN}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()
