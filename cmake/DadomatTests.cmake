# Three kinds of test executables:
#   dadomat_native_test: GoogleTest on the host, window-free logic only, under the sanitizers.
#   dadomat_win32_test:  GoogleTest built for Windows, run under wine64 (the toolchain's emulator).
#   dadomat_e2e_test:    a Windows program that starts Dadomat.exe and drives it by real input.
# A Windows test takes a desktop of its own (a display and a Wine prefix) while it runs: its
# wrapper (tests/desktop.sh) locks a free one of those scripts/wine-env.sh made. With N desktops,
# `ctest -j N` runs N programs at once, each alone on its desktop.

# A Windows test still running 30 s before its timeout prints where each of its threads is
# (tests/wine-exec.sh), so that a rare hang is explained by the run that had it.
function(dadomat_hang_report test timeout)
  math(EXPR report "${timeout} - 30")
  set_tests_properties(${test} PROPERTIES ENVIRONMENT_MODIFICATION "DADOMAT_HANG_REPORT=set:${report}")
endfunction()

# One test executable: its sources, the libraries it links, and a CTest entry with a label.
function(_dadomat_test name label timeout)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  dadomat_strict(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT ${timeout})
  if(WIN32)
    dadomat_hang_report(${name} ${timeout})
    # GNU ld took about a third of the x86_64 build, most of it linking these programs, and each
    # mutant (scripts/mutate.py) links them again: lld links them in a fraction of that. The
    # programs that ship or are measured (Dadomat.exe, the benchmarks) keep GNU ld.
    target_link_options(${name} PRIVATE -fuse-ld=lld)
  endif()
endfunction()

function(dadomat_native_test name)
  if(WIN32)
    return()
  endif()
  _dadomat_test(${name} native 120 ${ARGN})
  target_link_libraries(${name} PRIVATE dadomat_logic GTest::gtest_main)
endfunction()

# Most of a Windows test file's compile time is GoogleTest, windows.h and the standard library,
# parsed anew in every file: one header, precompiled once with the flags all of them share (the
# test support, the program's modules, GoogleTest), serves every Windows test program.
# From a precompiled header GCC 12 no longer takes mingw's wchar.h for a system header, and warns
# of bounds and overreads in its inline wmemcpy that no path reaches (seen for copies of empty
# wide strings); these warnings stay on for the program and for the host build of the tests.
function(dadomat_test_pch_flags target)
  target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow)
endfunction()
if(WIN32)
  add_library(dadomat_test_pch OBJECT ${CMAKE_SOURCE_DIR}/tests/testhilfen/Vorkompiliert.cpp)
  target_include_directories(dadomat_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(dadomat_test_pch PRIVATE dadomat_testhilfen dadomat_win GTest::gtest)
  dadomat_strict(dadomat_test_pch)
  dadomat_test_pch_flags(dadomat_test_pch)
  target_precompile_headers(dadomat_test_pch PRIVATE
    <algorithm> <array> <atomic> <chrono> <functional> <map> <memory> <optional> <set> <string>
    <thread> <vector> <gtest/gtest.h> <windows.h>)
endif()

function(dadomat_win32_test name)
  if(NOT WIN32)
    return()
  endif()
  _dadomat_test(${name} win32 300 ${ARGN})
  target_precompile_headers(${name} REUSE_FROM dadomat_test_pch)
  dadomat_test_pch_flags(${name})
  # The shared test support lives in tests/testhilfen.
  target_link_libraries(${name} PRIVATE dadomat_testhilfen dadomat_win GTest::gtest_main)
endfunction()

function(dadomat_e2e_test name)
  if(NOT WIN32)
    return()
  endif()
  _dadomat_test(${name} e2e 600 ${ARGN})
  target_precompile_headers(${name} REUSE_FROM dadomat_test_pch)
  dadomat_test_pch_flags(${name})
  # The driver (tests/e2e) starts the program and sends it real input; it brings the shared support.
  target_link_libraries(${name} PRIVATE dadomat_e2e_driver dadomat_win GTest::gtest_main)
  add_dependencies(${name} Dadomat)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "DADOMAT_EXE=$<TARGET_FILE:Dadomat>")
endfunction()

# The shipped i686 exe, started by the e2e executables above (which stay x86_64) through 32-bit
# Wine under QEMU user emulation. The win32 preset builds it; scripts/test.sh runs these after the
# rest, in prefixes with their 32-bit half (wine_env_i386 in scripts/wine-env.sh).
set(DADOMAT_SHIPPED_EXE "${CMAKE_SOURCE_DIR}/build/win32/program/Dadomat.exe" CACHE FILEPATH
    "The shipped i686 Dadomat.exe that the tests labelled e2e-i686 run")

# Runs the cases of an e2e executable that AFilter selects again, against the shipped exe. The
# emulated program is slower: every bound is stretched by four. On a machine without the 32-bit
# route the driver skips every case before it runs and says why; GoogleTest 1.12 then still
# counts them as passed, so CTest reports the run as skipped by that message.
function(dadomat_e2e_i686_test name filter)
  if(NOT TARGET ${name})
    return()
  endif()
  # Its own working folder, so that its screenshots do not replace those of the x86_64 run.
  set(dir ${CMAKE_BINARY_DIR}/tests/i686)
  file(MAKE_DIRECTORY ${dir})
  add_test(NAME ${name}_i686 COMMAND ${name} --gtest_filter=${filter} WORKING_DIRECTORY ${dir})
  set_tests_properties(${name}_i686 PROPERTIES LABELS e2e-i686 TIMEOUT 1200
    ENVIRONMENT "DADOMAT_EXE=${DADOMAT_SHIPPED_EXE};DADOMAT_E2E_BOUNDS=4"
    SKIP_REGULAR_EXPRESSION "32-bit programs cannot run here")
  dadomat_hang_report(${name}_i686 1200)
endfunction()
