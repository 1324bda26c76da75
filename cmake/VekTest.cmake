# vek_add_test(NAME <name> SOURCES <files...> LIBS <libs...> [DBUS] [DATABASE])
#   One CTest entry per executable. Widgets run on the offscreen platform.
#   DBUS: the test runs under its own dbus-run-session.
#   DATABASE: the test needs the private MariaDB started by scripts/test.sh;
#   it creates a fresh database of its own (see tests/support/TestDatabase.h).
function(vek_add_test)
  cmake_parse_arguments(T "DBUS;DATABASE" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE vek_testsupport ${T_LIBS})
  set(cmd $<TARGET_FILE:${T_NAME}>)
  if(T_DBUS)
    add_test(NAME ${T_NAME} COMMAND dbus-run-session -- ${cmd})
  else()
    add_test(NAME ${T_NAME} COMMAND ${cmd})
  endif()
  set(env "QT_QPA_PLATFORM=offscreen" "VEK_SOURCE_ROOT=${CMAKE_SOURCE_DIR}" "VEK_BINARY_ROOT=${CMAKE_BINARY_DIR}")
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(T_DATABASE)
    set_tests_properties(${T_NAME} PROPERTIES LABELS database)
    add_dependencies(${T_NAME} vek-cryptage) # the loader derives passwords with it
  endif()
endfunction()
