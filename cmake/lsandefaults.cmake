# zemra_leak_suppressions(<target>...): the sanitizer builds' programs carry
# the leak suppressions of tools/lsan-suppressions.txt as their default, so
# that a run outside the test command (a fuzz target, the program started by
# hand, the example at build time) passes over the same system-library
# leaks and no other. The file stays the one list: it is compiled in as it
# stands.
set(ZEMRA_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tools/lsan-suppressions.txt)
set(zemra_lsan_source ${CMAKE_BINARY_DIR}/generated/lsandefaults.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZEMRA_LSAN_SUPPRESSIONS})
file(READ ${ZEMRA_LSAN_SUPPRESSIONS} zemra_lsan_text)
file(CONFIGURE OUTPUT ${zemra_lsan_source} CONTENT
"// Made by the build from tools/lsan-suppressions.txt (cmake/lsandefaults.cmake).
extern \"C\" const char* __lsan_default_suppressions() {
  return R\"zemrasupp(@zemra_lsan_text@)zemrasupp\";
}
" @ONLY)
function(zemra_leak_suppressions)
  if(ZEMRA_SANITIZE OR ZEMRA_FUZZ)
    foreach(target IN LISTS ARGN)
      target_sources(${target} PRIVATE ${zemra_lsan_source})
    endforeach()
  endif()
endfunction()
