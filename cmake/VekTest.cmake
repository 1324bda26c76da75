# vek_add_test(NAME <name> SOURCES <files...> LIBS <libs...> [DBUS] [DATABASE] [DATA_HOME] [EVENTRA] [SCREEN])
#   One CTest entry per executable. Widgets run on the offscreen platform.
#   DBUS: the test runs under its own dbus-run-session.
#   DATABASE: the test needs the private MariaDB started by scripts/test.sh;
#   it creates a fresh database of its own (see tests/support/TestDatabase.h).
#   DATA_HOME: the test gets a data folder of its own as XDG_DATA_HOME, so that
#   its bus starts no server the user registered.
#   EVENTRA: DATA_HOME, with the logging server Eventra registered there for
#   activation on the test's bus.
function(vek_add_test)
  cmake_parse_arguments(T "DBUS;DATABASE;DATA_HOME;EVENTRA;SCREEN" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  # The code under test keeps the build's optimisation; the test's own sources
  # (mostly GoogleTest macros) build faster unoptimised.
  target_compile_options(${T_NAME} PRIVATE -O0)
  target_link_libraries(${T_NAME} PRIVATE vek_testsupport ${T_LIBS})
  set(cmd $<TARGET_FILE:${T_NAME}>)
  if(T_DBUS)
    add_test(NAME ${T_NAME} COMMAND dbus-run-session -- ${cmd})
  else()
    add_test(NAME ${T_NAME} COMMAND ${cmd})
  endif()
  # SCREEN: the offscreen platform's one screen is 1280×800, the smallest the
  # family's windows must fit.
  if(T_SCREEN)
    set(platform "offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/support/screen-1280x800.json")
  else()
    set(platform "offscreen")
  endif()
  set(env "QT_QPA_PLATFORM=${platform}" "VEK_SOURCE_ROOT=${CMAKE_SOURCE_DIR}" "VEK_BINARY_ROOT=${CMAKE_BINARY_DIR}")
  if(T_DATA_HOME OR T_EVENTRA)
    set(data_home ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}-data)
    file(MAKE_DIRECTORY ${data_home}/dbus-1/services) # watched by the bus from its start
    list(APPEND env "XDG_DATA_HOME=${data_home}")
  endif()
  if(T_EVENTRA)
    add_dependencies(${T_NAME} Eventra)
    add_custom_command(TARGET ${T_NAME} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${data_home} $<TARGET_FILE:Eventra> -RegServer
      COMMENT "Registering Eventra for ${T_NAME}")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(T_DATABASE)
    set_tests_properties(${T_NAME} PROPERTIES LABELS database)
    add_dependencies(${T_NAME} vek-cryptage) # the loader derives passwords with it
  endif()
endfunction()
