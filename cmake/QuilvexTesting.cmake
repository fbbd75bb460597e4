# Helpers for test targets.
#
# quilvex_unit_test(name src...)        host GoogleTest executable linked with the portable core
# quilvex_wine_test(name src...)        Windows GoogleTest executable linked with the Win32 layer,
#                                       run under Wine, one at a time (the wine_desktop lock: the
#                                       session's desktop, clipboard and hotkeys are shared by every
#                                       Wine process in it); tests with a Wine session of their own
#                                       and the checks that need no Wine run beside them
# quilvex_wine_program(name src...)     a helper Windows program a test starts (no test of its own);
#                                       its entry point is wWinMain or wmain (-municode)

#
# Every test program of a build reads the same large headers (GoogleTest, the C++ library and,
# under Windows, the Windows headers) first: they are parsed once per build into one precompiled
# header (quilvex_test_pch, made once where the tests are added) that each test program reuses
# (quilvex_test_headers). A test program whose flags make the header unusable fails to build
# (-Winvalid-pch with -Werror) rather than quietly parsing everything again.

function(quilvex_test_pch)
  add_library(quilvex_test_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/test-pch.cpp)
  if(WIN32)
    target_link_libraries(quilvex_test_pch PRIVATE quilvex_app GTest::gtest)
  else()
    target_link_libraries(quilvex_test_pch PRIVATE quilvex_core GTest::gtest GTest::gmock)
  endif()
  target_precompile_headers(quilvex_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/test-pch.h)
endfunction()

function(quilvex_test_headers name)
  target_precompile_headers(${name} REUSE_FROM quilvex_test_pch)
  if(WIN32)
    # GCC 12 loses the system-header mark of what comes from a precompiled header, and then
    # reports its known false alarms in the C++ and C libraries' string copies, inlined at -O3
    # into a string made from a literal, as faults of the test. The host tests keep these
    # warnings (and run under ASan).
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                                           -Wno-stringop-overread)
  endif()
endfunction()

function(quilvex_unit_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quilvex_core GTest::gtest GTest::gmock GTest::gtest_main)
  quilvex_test_headers(${name})
  add_test(NAME ${name} COMMAND ${name})
endfunction()

function(quilvex_wine_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quilvex_app GTest::gtest GTest::gmock GTest::gtest_main)
  quilvex_test_headers(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_desktop TIMEOUT 300
                                           FIXTURES_REQUIRED wine_session)
  quilvex_wine_session_fixture()
endfunction()

# The Wine session the Wine tests run in, as a ctest fixture: started before the first of them
# unless one runs already, and then ended after the last.
function(quilvex_wine_session_fixture)
  if(TEST wine_session_start)
    return()
  endif()
  set(script ${CMAKE_SOURCE_DIR}/scripts/wine-session.sh)
  add_test(NAME wine_session_start COMMAND ${script} ensure ${CMAKE_BINARY_DIR})
  add_test(NAME wine_session_stop COMMAND ${script} release ${CMAKE_BINARY_DIR})
  set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine_session TIMEOUT 600)
  set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine_session)
endfunction()

function(quilvex_wine_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quilvex_app)
  target_link_options(${name} PRIVATE -municode)
endfunction()
