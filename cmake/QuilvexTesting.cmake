# Helpers for test targets.
#
# quilvex_unit_test(name src...)        host GoogleTest executable linked with the portable core
# quilvex_wine_test(name src...)        Windows GoogleTest executable linked with the Win32 layer,
#                                       run under Wine (serially: the desktop, the clipboard and the
#                                       hotkeys are shared by every Wine process)
# quilvex_wine_program(name src...)     a helper Windows program a test starts (no test of its own);
#                                       its entry point is wWinMain or wmain (-municode)

function(quilvex_unit_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quilvex_core GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
endfunction()

function(quilvex_wine_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quilvex_app GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_desktop TIMEOUT 300)
endfunction()

function(quilvex_wine_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quilvex_app)
  target_link_options(${name} PRIVATE -municode)
endfunction()
