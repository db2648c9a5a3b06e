# zefa_add_test(<name> SOURCES <files...> [LIBS <targets...>] [GUI] [SERVICE]
#               [ENVIRONMENT <VAR=value...>] [TIMEOUT <seconds>])
#
# Builds one GoogleTest executable and registers every test case in it with
# ctest. Each case runs through tests/support/hermetic-run, which gives it its
# own HOME, TMPDIR, XDG folders and registry store root, all removed afterwards.
# GUI tests get a main that creates the QApplication (offscreen platform unless
# the ENVIRONMENT says otherwise). ENVIRONMENT values are set last, over the
# wrapper's defaults; a value must not contain ";".
# SERVICE tests get a fresh loopback vendor service per test case: the wrapper
# starts tests/service/vendorservice.py before the test process and exports
# ZEFA_SERVICE_ORIGIN and ZEFA_SERVICE_CONTROL, so URL constants built before
# main already point at it; the test links VendorService (service/vendorservice.h)
# to script the service and read its request log.
include(GoogleTest)

set(ZEFA_HERMETIC_RUN "${CMAKE_SOURCE_DIR}/tests/support/hermetic-run")

function(zefa_add_test name)
  cmake_parse_arguments(ARG "GUI;SERVICE" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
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
  if(ARG_SERVICE)
    target_link_libraries(${name} PRIVATE zefa_test_service)
  endif()
  # The environment travels as arguments of the wrapper ("--env VAR=value"):
  # gtest_discover_tests flattens its PROPERTIES into one list, which keeps only
  # the first entry of a multi-value ENVIRONMENT. The service flag alone goes in
  # the ENVIRONMENT property, so listing the tests at build time starts none.
  set(emulator "${ZEFA_HERMETIC_RUN}")
  foreach(entry IN LISTS ARG_ENVIRONMENT)
    list(APPEND emulator --env "${entry}")
  endforeach()
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_SERVICE)
    list(APPEND properties ENVIRONMENT ZEFA_TEST_SERVICE=1)
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${emulator}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()
