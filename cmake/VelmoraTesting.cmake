# velmora_add_test(NAME name SOURCES ... [LIBS ...] [NATIVE_ONLY] [WINDOWS_ONLY] [TIMEOUT s]
#                  [LABELS ...] [SERIAL])
#
# SERIAL: the program uses the desktop (windows, focus, clipboard, simulated input, hotkeys) and
# must not run beside another such program.
#
# One ctest entry per GoogleTest program: under Wine each program start costs about a second, so
# the cases of a program run in one process. Windows programs run through the emulator set by the
# windows preset (tools/wine-run.sh), which owns the Wine prefix of the build folder.
function(velmora_add_test)
  cmake_parse_arguments(T "NATIVE_ONLY;WINDOWS_ONLY;NO_MAIN;SERIAL" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT VELMORA_TESTS)
    return()
  endif()
  if((T_NATIVE_ONLY AND WIN32) OR (T_WINDOWS_ONLY AND NOT WIN32))
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  velmora_target_defaults(${T_NAME})
  if(T_NO_MAIN)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
                       ENVIRONMENT "VELMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR};VELMORA_BINARY_DIR=${CMAKE_BINARY_DIR}")
  if(T_SERIAL)
    set_tests_properties(${T_NAME} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# The folder of shared conformance data that sits beside the clone (CI's has it, a clone placed
# elsewhere may not).
get_filename_component(VELMORA_TESTDATA_DIR ${PROJECT_SOURCE_DIR}/../shared/testdata ABSOLUTE)

# A conformance program skips, with one line naming the folder, when its suite is missing: ctest
# then lists it as skipped rather than passed.
function(velmora_conformance_test name)
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: no conformance suite in")
endfunction()
