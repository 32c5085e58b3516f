# Every test runs with a home folder of its own, emptied before each run, so
# that nothing a test or a program it starts writes (settings, caches, a
# browser's crash reports) reaches the real home of the person running it.
#
# snimora_test_command(<out-var> NAME name COMMAND program [args ...])
#   The command that runs `program` in the fresh home of test `name`.
# snimora_test_environment(<out-var> NAME name)
#   HOME and the XDG folders of that home, for the ENVIRONMENT property.
function(snimora_test_home out name)
  set(${out} ${CMAKE_BINARY_DIR}/test-homes/${name} PARENT_SCOPE)
endfunction()

function(snimora_test_command out)
  cmake_parse_arguments(T "" "NAME" "COMMAND" ${ARGN})
  snimora_test_home(home ${T_NAME})
  # The folder is named here, not taken from $HOME, so a missing environment
  # can never make this empty the real home.
  set(${out} sh -c
      "rm -rf \"$1\" && mkdir -p \"$1/.config\" \"$1/.cache\" \"$1/.local/share\" && shift && exec \"$@\""
      fresh-home ${home} ${T_COMMAND} PARENT_SCOPE)
endfunction()

function(snimora_test_environment out)
  cmake_parse_arguments(T "" "NAME" "" ${ARGN})
  snimora_test_home(home ${T_NAME})
  set(${out}
      "HOME=${home}"
      "XDG_CONFIG_HOME=${home}/.config"
      "XDG_CACHE_HOME=${home}/.cache"
      "XDG_DATA_HOME=${home}/.local/share"
      # Sealing keys in a key file of that home, never the desktop's keyring.
      "SNIMORA_KEY_STORE=file"
      # No test reaches the message buses of the machine it runs on (a real
      # notification, a real sleep lock): a test that needs a bus starts its own.
      "DBUS_SESSION_BUS_ADDRESS=unix:path=${home}/no-session-bus"
      "DBUS_SYSTEM_BUS_ADDRESS=unix:path=${home}/no-system-bus"
      PARENT_SCOPE)
endfunction()

# QtTest without the macros QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR that
# Qt6::Test gives each test: they name the test's own folders, so no two test
# folders could share a precompiled QtTest (see SnimoraPrecompiledHeaders.cmake),
# and a compiler cache could not share a test's object between checkouts. They
# only serve QFINDTESTDATA, which without them looks next to the test's source
# file and program.
add_library(snimora_qt_test INTERFACE)
target_link_libraries(snimora_qt_test INTERFACE Qt6::Core $<LINK_ONLY:Qt6::Test>)
target_include_directories(snimora_qt_test SYSTEM INTERFACE
  $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(snimora_qt_test INTERFACE QT_TESTLIB_LIB)

# snimora_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [TIMEOUT seconds])
#
# Adds one QtTest executable as a CTest test. Every test runs headless
# (offscreen platform), in a fresh home, and with a per-function timeout, so
# that a dialog that waits for a user fails the test quickly instead of
# eating CI's time.
function(snimora_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  math(EXPR function_timeout_ms "${T_TIMEOUT} * 1000")
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE snimora_qt_test ${T_LIBS})
  set_property(GLOBAL APPEND PROPERTY SNIMORA_TESTS ${T_NAME})
  snimora_test_command(command NAME ${T_NAME} COMMAND $<TARGET_FILE:${T_NAME}>)
  snimora_test_environment(environment NAME ${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${command})
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=${function_timeout_ms};LC_ALL=C.UTF-8;${environment}")
endfunction()
