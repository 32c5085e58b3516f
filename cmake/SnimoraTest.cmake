# snimora_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [TIMEOUT seconds])
#
# Adds one QtTest executable as a CTest test. Every test runs headless
# (offscreen platform) and with a per-function timeout, so that a dialog that
# waits for a user fails the test quickly instead of eating CI's time.
function(snimora_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  math(EXPR function_timeout_ms "${T_TIMEOUT} * 1000")
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=${function_timeout_ms};LC_ALL=C.UTF-8")
endfunction()
