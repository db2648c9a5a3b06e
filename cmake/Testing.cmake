# zefa_add_test(<name> SOURCES <files...> [LIBS <targets...>] [GUI] [WEBVIEW]
#               [SERVICE] [SITE] [ENVIRONMENT <VAR=value...>] [TIMEOUT <seconds>])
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
# SITE (implies SERVICE) gives that service the web site of the build tree
# (home and gallery pages, sample photos; ${ZEFA_SERVICE_SITE_DIR}) and builds
# the site before the test.
# WEBVIEW (implies GUI) is for tests that show web pages: they run on the xcb
# platform of the test run's Xvfb with the web engine's sandbox off. In the
# sanitizer build (ZEFA_SANITIZE) they are checked for memory errors but not
# for leaks: the web engine's own allocations cannot be told from ours (their
# stacks end in code of no module, and whole stacks make the engine stall).
include(GoogleTest)

set(ZEFA_HERMETIC_RUN "${CMAKE_SOURCE_DIR}/tests/support/hermetic-run")
set(ZEFA_SERVICE_SITE_DIR "${CMAKE_BINARY_DIR}/tests/service/site")

function(zefa_add_test name)
  cmake_parse_arguments(ARG "GUI;WEBVIEW;SERVICE;SITE" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(ARG_WEBVIEW)
    set(ARG_GUI TRUE)
    # Before the test's own values, so those still win.
    list(PREPEND ARG_ENVIRONMENT QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1)
    if(ZEFA_SANITIZE)
      list(PREPEND ARG_ENVIRONMENT ASAN_OPTIONS=detect_leaks=0)
    endif()
  endif()
  if(ARG_SITE)
    set(ARG_SERVICE TRUE)
    list(PREPEND ARG_ENVIRONMENT "ZEFA_TEST_SERVICE_SITE=${ZEFA_SERVICE_SITE_DIR}")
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
  if(ARG_SITE)
    add_dependencies(${name} zefa_service_site)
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
