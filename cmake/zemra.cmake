find_package(Threads REQUIRED)

# The build type of the test command (tools/test-all) and so of CI: the
# library optimised as in the default build, its asserts kept on, and no
# debug information, which takes a large part of a cold build's time.
# (CMake makes the flags of the build type empty before this runs.)
if(NOT CMAKE_CXX_FLAGS_CHECK)
  set(CMAKE_CXX_FLAGS_CHECK "-O2" CACHE STRING "Flags used by the CXX compiler during Check builds." FORCE)
endif()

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

# zemra_layer_library(<layer> <object libraries>...): the layers that link
# alone (tools/link-baseline) are shared objects of their own too,
# libzemra_<layer>, made of the same objects as libzemra and linked with
# --no-undefined: a layer that comes to use a symbol only a higher one
# defines fails to link. The tests of the layer link it alone. The
# sanitizers' runtimes are the program's, so their builds leave the
# undefined symbols to tools/check-links.
function(zemra_layer_library layer)
  add_library(zemra_${layer} SHARED)
  # Object libraries linked directly give their objects and the libraries
  # they link.
  target_link_libraries(zemra_${layer} PUBLIC ${ARGN})
  target_include_directories(zemra_${layer} PUBLIC ${CMAKE_SOURCE_DIR})
  if(NOT ZEMRA_FUZZ AND NOT ZEMRA_SANITIZE AND NOT ZEMRA_TSAN)
    target_link_options(zemra_${layer} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# zemra_add_tests(<folder>): one GoogleTest binary per folder, <folder>_tests,
# built from <folder>/tests/*.cpp and run by CTest. It links the folder's
# own layer library when there is one (zemra_layer_library), else libzemra.
function(zemra_add_tests folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  # A test binary run by hand gets the same environment as under CTest.
  set(ZEMRA_TESTENV_DATA "${CMAKE_SOURCE_DIR}/${folder}/tests/data")
  set(ZEMRA_TESTENV_CONFIG "${CMAKE_BINARY_DIR}/testconfig/${folder}")
  configure_file(${CMAKE_SOURCE_DIR}/cmake/testenv.cpp.in ${CMAKE_BINARY_DIR}/testenv/${folder}_testenv.cpp @ONLY)
  add_executable(${folder}_tests ${sources} ${CMAKE_BINARY_DIR}/testenv/${folder}_testenv.cpp)
  set(library zemra)
  if(TARGET zemra_${folder})
    set(library zemra_${folder})
  endif()
  # Tests may call the drawing libraries themselves (the program loads
  # them on first use).
  target_link_libraries(${folder}_tests PRIVATE ${library} zemra_lazylibs GTest::gtest GTest::gtest_main)
  target_include_directories(${folder}_tests PRIVATE ${CMAKE_SOURCE_DIR})
  # The tests' own code is cheap to run and costly to compile (GoogleTest's
  # macros expand to much code): it is built without optimisation, which
  # also keeps it easy to debug, while the library it tests keeps the build
  # type's. GoogleTest's header and the standard headers most tests use are
  # compiled once per binary.
  target_compile_options(${folder}_tests PRIVATE -O0)
  target_precompile_headers(${folder}_tests PRIVATE <gtest/gtest.h> <algorithm> <filesystem> <fstream> <functional>
                            <map> <memory> <string> <vector>)
  if(CCACHE_PROGRAM)
    # The compiler cache takes precompiled headers only when told to.
    set_property(TARGET ${folder}_tests PROPERTY CXX_COMPILER_LAUNCHER
                 ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  endif()
  add_test(NAME ${folder}_tests COMMAND ${folder}_tests --gtest_color=no)
  # Tests run without a display: windows and the clipboard are the
  # program's own (the few display tests run under xvfb-run by hand or CI).
  # The settings of the program a test starts go to a folder of the test
  # binary's own, never to the user's home.
  set(environment "ZEMRA_TEST_DATA=${ZEMRA_TESTENV_DATA}" "SDL_VIDEODRIVER=offscreen"
                  "XDG_CONFIG_HOME=${ZEMRA_TESTENV_CONFIG}")
  if(ZEMRA_SANITIZE)
    list(APPEND environment "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan-suppressions.txt")
  endif()
  if(ZEMRA_TSAN)
    # Reports inside fontconfig and glib are theirs, not the program's.
    list(APPEND environment "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/tsan-suppressions.txt")
  endif()
  set_tests_properties(${folder}_tests PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# zemra_display_test(<name> <source> [LINK <libraries...>]): a test program
# that runs on a real X display, the one tools/display-test starts under
# xvfb-run (failing, and saying why, without it); it links the library
# (or the libraries given) and knows the source folder.
function(zemra_display_test name source)
  cmake_parse_arguments(D "" "" "LINK" ${ARGN})
  if(NOT D_LINK)
    set(D_LINK zemra)
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${D_LINK} zemra_lazylibs GTest::gtest GTest::gtest_main PkgConfig::X11)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ZEMRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tools/display-test $<TARGET_FILE:${name}> --gtest_color=no)
endfunction()
