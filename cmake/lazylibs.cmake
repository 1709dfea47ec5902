# The font, drawing, text, window, printing and session-bus libraries as
# the program links them: zemra_lazylibs links them; zemra_lazyuse is what the program's
# own objects use, only their headers where the program loads them on first
# use (zemra_lazy_libraries true), and tests or tools that call them
# directly link zemra_lazylibs themselves.
add_library(zemra_lazylibs INTERFACE)
target_link_libraries(zemra_lazylibs INTERFACE PkgConfig::FONTCONFIG PkgConfig::CAIRO PkgConfig::PANGOCAIRO
                                               PkgConfig::SDL2 PkgConfig::GIO PkgConfig::GIOUNIX ${CUPS_LIBRARY})
add_library(zemra_lazyheaders INTERFACE)
foreach(library PkgConfig::FONTCONFIG PkgConfig::CAIRO PkgConfig::PANGOCAIRO PkgConfig::SDL2 PkgConfig::GIO
                PkgConfig::GIOUNIX)
  target_include_directories(zemra_lazyheaders SYSTEM INTERFACE
                             $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_options(zemra_lazyheaders INTERFACE $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_OPTIONS>)
endforeach()
target_link_libraries(zemra_lazyheaders INTERFACE ${CMAKE_DL_LIBS})

# Makes the entry points of the libraries platform/lazylibs.txt lists, so
# that the program loads each of them only when it first calls it. Every
# function listed becomes a symbol of the program's own (hidden, so only
# the program's calls reach it) that jumps through a slot; the slot first
# holds a stub that has platform/lazylibs.cpp load the library and look
# the function up, stores its address in the slot and jumps there with the
# caller's registers as they were. Written for x86-64 only: elsewhere the
# libraries are linked as usual (zemra_lazy_libraries is then false).
#
# zemra_lazy_entry_points(<list file> <folder> <variable>): makes the
# entry points of the libraries and functions <list file> names, the table
# as <folder>/platform/lazylibs_table.inc (read by platform/lazylibs.cpp)
# and the code as <folder>/platform/lazylibs.S, whose path goes into
# <variable>.
function(zemra_lazy_entry_points list_file folder variable)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines)

  set(libraries "")
  set(entries "")
  set(entry_points "")
  set(stubs "")
  set(slots "")
  set(library -1)
  set(index 0)
  foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(line MATCHES "^library (.+)$")
      math(EXPR library "${library} + 1")
      string(APPEND libraries "    \"${CMAKE_MATCH_1}\",\n")
      continue()
    endif()
    if(library LESS 0 OR NOT line MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "${list_file}: \"${line}\" is neither a library line nor a function name under one")
    endif()
    math(EXPR offset "${index} * 8")
    string(APPEND entries "    {${library}, \"${line}\"},\n")
    string(APPEND entry_points
           "  .globl ${line}\n  .hidden ${line}\n  .type ${line}, @function\n${line}:\n  jmp *zemra_lazy_slots+${offset}(%rip)\n")
    string(APPEND stubs "zemra_lazy_stub_${index}:\n  pushq $${index}\n  jmp zemra_lazy_common\n")
    string(APPEND slots "  .quad zemra_lazy_stub_${index}\n")
    math(EXPR index "${index} + 1")
  endforeach()

  set(generated ${folder}/platform)
  file(MAKE_DIRECTORY ${generated})
  file(CONFIGURE OUTPUT ${generated}/lazylibs_table.inc CONTENT
  "// Made by cmake/lazylibs.cmake from ${list_file}: the libraries
// loaded on first use and the functions called in each.
constexpr const char* kLazyLibraries[] = {
${libraries}};
constexpr lazyentry kLazyEntries[] = {
${entries}};
")
  # The common stub keeps the argument registers (and %rax, the vector
  # register count of a call with variable arguments) across the lookup, so
  # the function gets the call exactly as the caller made it.
  file(CONFIGURE OUTPUT ${generated}/lazylibs.S @ONLY CONTENT
  "// Made by cmake/lazylibs.cmake from ${list_file}: entry points
// that load their library on first use.
  .text
${entry_points}
  .type zemra_lazy_common, @function
zemra_lazy_common:
  pushq %rbp
  movq %rsp, %rbp
  subq $192, %rsp
  andq $-16, %rsp
  movq %rdi, 0(%rsp)
  movq %rsi, 8(%rsp)
  movq %rdx, 16(%rsp)
  movq %rcx, 24(%rsp)
  movq %r8, 32(%rsp)
  movq %r9, 40(%rsp)
  movq %rax, 48(%rsp)
  movq %r10, 56(%rsp)
  movdqu %xmm0, 64(%rsp)
  movdqu %xmm1, 80(%rsp)
  movdqu %xmm2, 96(%rsp)
  movdqu %xmm3, 112(%rsp)
  movdqu %xmm4, 128(%rsp)
  movdqu %xmm5, 144(%rsp)
  movdqu %xmm6, 160(%rsp)
  movdqu %xmm7, 176(%rsp)
  movq 8(%rbp), %rdi
  call zemra_lazy_resolve
  movq %rax, %r11
  movq 0(%rsp), %rdi
  movq 8(%rsp), %rsi
  movq 16(%rsp), %rdx
  movq 24(%rsp), %rcx
  movq 32(%rsp), %r8
  movq 40(%rsp), %r9
  movq 48(%rsp), %rax
  movq 56(%rsp), %r10
  movdqu 64(%rsp), %xmm0
  movdqu 80(%rsp), %xmm1
  movdqu 96(%rsp), %xmm2
  movdqu 112(%rsp), %xmm3
  movdqu 128(%rsp), %xmm4
  movdqu 144(%rsp), %xmm5
  movdqu 160(%rsp), %xmm6
  movdqu 176(%rsp), %xmm7
  movq %rbp, %rsp
  popq %rbp
  addq $8, %rsp
  jmp *%r11
${stubs}
  .data
  .balign 8
  .globl zemra_lazy_slots
  .hidden zemra_lazy_slots
zemra_lazy_slots:
${slots}
  .section .note.GNU-stack,\"\",@progbits
")
  set(${variable} ${generated}/lazylibs.S PARENT_SCOPE)
endfunction()

# zemra_bundle_lazy_libraries(<bundle> <list file> <libraries...>): a
# plug-in bundle that calls the <libraries> (imported targets) only through
# the functions <list file> names, each loaded on its first call, as the
# program loads its own (the same loader, platform/lazylibs.cpp and
# platform/syslib.cpp, compiled into the bundle with a table of its own): a
# start that loads the bundle but never uses it loads none of them. Linked
# as usual where the program links its own libraries as usual.
function(zemra_bundle_lazy_libraries bundle list_file)
  if(NOT zemra_lazy_libraries)
    target_link_libraries(${bundle} PRIVATE ${ARGN})
    return()
  endif()
  set(folder ${CMAKE_BINARY_DIR}/generated/bundles/${bundle})
  zemra_lazy_entry_points(${list_file} ${folder} entry_points)
  target_sources(${bundle} PRIVATE ${entry_points} ${CMAKE_SOURCE_DIR}/platform/lazylibs.cpp
                                   ${CMAKE_SOURCE_DIR}/platform/syslib.cpp)
  target_include_directories(${bundle} BEFORE PRIVATE ${folder})
  target_compile_definitions(${bundle} PRIVATE ZEMRA_LAZY_LIBRARIES)
  foreach(library IN LISTS ARGN)
    target_include_directories(${bundle} SYSTEM PRIVATE
                               $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_options(${bundle} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_OPTIONS>)
  endforeach()
  target_link_libraries(${bundle} PRIVATE ${CMAKE_DL_LIBS})
endfunction()

set(zemra_lazy_libraries FALSE)
set(zemra_lazyuse zemra_lazylibs)
set(zemra_lazy_sources "")
if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  return()
endif()
enable_language(ASM)
zemra_lazy_entry_points(${CMAKE_SOURCE_DIR}/platform/lazylibs.txt ${CMAKE_BINARY_DIR}/generated zemra_lazy_sources)
set(zemra_lazy_libraries TRUE)
set(zemra_lazyuse zemra_lazyheaders)
