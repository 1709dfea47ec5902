# The fuzz build's compiler plug-in (fuzz/plugin/checkcompares.cpp), which
# keeps the fuzzer's comparison tracing off the compares of the checks on
# addresses and types and off those of one- and two-byte values: those were
# traced too, and took most of a data file target's time (the fuzzer keeps
# nothing of the narrow ones without -use_value_profile=1). Included by the top CMakeLists.txt for the fuzz build
# only; sets ZEMRA_FUZZ_PLUGIN to the plug-in when there is one.
#
# Built here, while the build is configured, with the compiler's own LLVM,
# so that it exists before the first object is compiled, and again only
# when its source changed. Its file is named after the hash of what was
# built: the flag that loads it changes with it, so that the compiler cache
# never hands out an object compiled with another plug-in (and a change to
# its comments alone compiles nothing again). Where no LLVM of the
# compiler's version can be found the fuzz build goes on without it, every
# check's compares traced as before.

set(ZEMRA_FUZZ_PLUGIN "")
set(plugin_source ${CMAKE_SOURCE_DIR}/fuzz/plugin/checkcompares.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${plugin_source})
string(REGEX MATCH "^[0-9]+" compiler_major "${CMAKE_CXX_COMPILER_VERSION}")
find_program(ZEMRA_LLVM_CONFIG NAMES llvm-config PATHS /usr/lib/llvm-${compiler_major}/bin NO_DEFAULT_PATH)
if(NOT ZEMRA_LLVM_CONFIG)
  find_program(ZEMRA_LLVM_CONFIG NAMES llvm-config-${compiler_major})
endif()
if(ZEMRA_LLVM_CONFIG AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  execute_process(COMMAND ${ZEMRA_LLVM_CONFIG} --version OUTPUT_VARIABLE llvm_version
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "^[0-9]+" llvm_major "${llvm_version}")
  if(llvm_major STREQUAL compiler_major)
    file(MD5 ${plugin_source} source_hash)
    if(NOT source_hash STREQUAL ZEMRA_FUZZ_PLUGIN_SOURCE OR NOT EXISTS "${ZEMRA_FUZZ_PLUGIN_BUILT}")
      execute_process(COMMAND ${ZEMRA_LLVM_CONFIG} --cxxflags OUTPUT_VARIABLE llvm_flags
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
      separate_arguments(llvm_flags UNIX_COMMAND "${llvm_flags}")
      set(built ${CMAKE_BINARY_DIR}/checkcompares-new.so)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -shared -fPIC -O2 ${llvm_flags} ${plugin_source} -o ${built}
                      RESULT_VARIABLE plugin_result ERROR_VARIABLE plugin_errors)
      set(named "")
      if(plugin_result EQUAL 0)
        file(MD5 ${built} built_hash)
        string(SUBSTRING ${built_hash} 0 12 built_hash)
        set(named ${CMAKE_BINARY_DIR}/checkcompares-${built_hash}.so)
        if(NOT EXISTS ${named})
          file(GLOB older ${CMAKE_BINARY_DIR}/checkcompares-*.so)
          list(REMOVE_ITEM older ${built})
          if(older)
            file(REMOVE ${older})
          endif()
          file(RENAME ${built} ${named})
        endif()
      else()
        message(WARNING "fuzz build: the compare plug-in did not build, the checks' compares are traced:\n${plugin_errors}")
      endif()
      file(REMOVE ${built})
      set(ZEMRA_FUZZ_PLUGIN_SOURCE ${source_hash} CACHE INTERNAL "hash of the compare plug-in's source")
      set(ZEMRA_FUZZ_PLUGIN_BUILT "${named}" CACHE INTERNAL "the compare plug-in built from it")
    endif()
    if(EXISTS "${ZEMRA_FUZZ_PLUGIN_BUILT}")
      set(ZEMRA_FUZZ_PLUGIN ${ZEMRA_FUZZ_PLUGIN_BUILT})
      add_compile_options(-fpass-plugin=${ZEMRA_FUZZ_PLUGIN})
    endif()
  endif()
endif()
if(NOT ZEMRA_FUZZ_PLUGIN)
  message(STATUS "fuzz build: no compare plug-in (LLVM ${compiler_major} headers), the checks' compares are traced")
endif()
