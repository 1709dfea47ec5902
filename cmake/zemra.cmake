find_package(Threads REQUIRED)

# zemra_folder(<name> <dir>...): compile every .cpp below the given
# directories (tests/ excluded) into the object library <name>_obj, which
# becomes part of libzemra.
function(zemra_folder name)
  set(sources)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/tests/")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_library(${name}_obj OBJECT ${sources})
  target_include_directories(${name}_obj PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name}_obj PUBLIC PkgConfig::GLIB Threads::Threads)
  # libzemra is linked by the program and the tests, never opened later with
  # dlopen, so its thread-local variables can use the fast static model
  # (every variable access reads some of them).
  target_compile_options(${name}_obj PRIVATE -ftls-model=initial-exec)
  set_property(GLOBAL APPEND PROPERTY ZEMRA_OBJECT_LIBRARIES ${name}_obj)
endfunction()

# zemra_add_tests(<folder>): one GoogleTest binary per folder, <folder>_tests,
# built from <folder>/tests/*.cpp and run by CTest.
function(zemra_add_tests folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${folder}_tests ${sources})
  target_link_libraries(${folder}_tests PRIVATE zemra GTest::gtest GTest::gtest_main)
  target_include_directories(${folder}_tests PRIVATE ${CMAKE_SOURCE_DIR})
  add_test(NAME ${folder}_tests COMMAND ${folder}_tests --gtest_color=no)
  # Tests run without a display: windows and the clipboard are the
  # program's own (the few display tests run under xvfb-run by hand or CI).
  set(environment "ZEMRA_TEST_DATA=${CMAKE_SOURCE_DIR}/${folder}/tests/data" "SDL_VIDEODRIVER=offscreen")
  if(ZEMRA_SANITIZE)
    list(APPEND environment "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan-suppressions.txt")
  endif()
  set_tests_properties(${folder}_tests PROPERTIES ENVIRONMENT "${environment}")
endfunction()
