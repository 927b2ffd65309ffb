# Three kinds of test executables:
#   dadomat_native_test: GoogleTest on the host, window-free logic only, under the sanitizers.
#   dadomat_win32_test:  GoogleTest built for Windows, run under wine64 (the toolchain's emulator).
#   dadomat_e2e_test:    a Windows program that starts Dadomat.exe and drives it by real input;
#                        these share the one virtual desktop, so they never run at the same time.

# One test executable: its sources, the libraries it links, and a CTest entry with a label.
function(_dadomat_test name label timeout)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  dadomat_strict(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT ${timeout})
endfunction()

function(dadomat_native_test name)
  if(WIN32)
    return()
  endif()
  _dadomat_test(${name} native 120 ${ARGN})
  target_link_libraries(${name} PRIVATE dadomat_logic GTest::gtest_main)
endfunction()

function(dadomat_win32_test name)
  if(NOT WIN32)
    return()
  endif()
  _dadomat_test(${name} win32 300 ${ARGN})
  target_link_libraries(${name} PRIVATE dadomat_win GTest::gtest_main)
endfunction()

function(dadomat_e2e_test name)
  if(NOT WIN32)
    return()
  endif()
  _dadomat_test(${name} e2e 600 ${ARGN})
  # The driver (tests/e2e) starts the program and sends it real input.
  target_link_libraries(${name} PRIVATE dadomat_e2e_driver dadomat_win GTest::gtest_main)
  add_dependencies(${name} Dadomat)
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK desktop ENVIRONMENT "DADOMAT_EXE=$<TARGET_FILE:Dadomat>")
endfunction()
