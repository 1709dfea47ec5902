# Every CTest test gets a settings folder of its own: a test whose
# environment names no XDG_CONFIG_HOME gets build/testconfig/<test>, so that
# no test, whatever folder adds it, reads or writes the user's settings;
# and an empty DBUS_SESSION_BUS_ADDRESS, so that none reaches the user's bus.

# Run at the end of a folder's list file, once its tests and their
# properties are all set.
function(zemra_isolate_test_settings)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} ENVIRONMENT environment)
    if(NOT environment)
      set(environment "")
    endif()
    if(NOT environment MATCHES "(^|;)XDG_CONFIG_HOME=")
      list(APPEND environment "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testconfig/${test}")
    endif()
    # No test reaches the user's session bus: one that needs a bus starts
    # its own and names it itself.
    if(NOT environment MATCHES "(^|;)DBUS_SESSION_BUS_ADDRESS=")
      list(APPEND environment "DBUS_SESSION_BUS_ADDRESS=")
    endif()
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}")
  endforeach()
endfunction()

# add_test as CMake has it, and once in each folder that adds a test, the
# settings folders given at the end of that folder's list file.
function(add_test)
  _add_test(${ARGV})
  get_property(deferred DIRECTORY PROPERTY ZEMRA_TEST_SETTINGS_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY ZEMRA_TEST_SETTINGS_DEFERRED TRUE)
    cmake_language(DEFER CALL zemra_isolate_test_settings)
  endif()
endfunction()
