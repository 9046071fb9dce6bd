# Compiler settings shared by every target of the project (not by third-party code).
add_library(quarrow_options INTERFACE)
target_compile_options(quarrow_options INTERFACE
  -Wall -Wextra -Wpedantic -Werror
  -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers)

if(EMSCRIPTEN)
  # Emscripten's clang warns where gcc does not: at RapidJSON's iterator comparisons, which
  # predate C++20's reversed operators, and at the native bridge's C functions, which hand C++
  # strings by design (both sides are C++; C linkage only fixes the names).
  target_compile_options(quarrow_options INTERFACE -Wno-ambiguous-reversed-operator -Wno-return-type-c-linkage)
endif()

if(QUARROW_SANITIZE)
  # float-cast-overflow is not part of "undefined" in GCC: a float beyond the integer range cast
  # to an integer is exactly what an infinite or NaN depth would do.
  target_compile_options(quarrow_options INTERFACE -fsanitize=address,undefined,float-cast-overflow
                                                   -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(quarrow_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
  # A program that is not built with the sanitizer (the JVM, a test's helper) can only host our
  # sanitized libraries with the runtime preloaded, ahead of every other library.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE QUARROW_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(QUARROW_ASAN_RUNTIME "${QUARROW_ASAN_RUNTIME}" REALPATH)
  if(NOT EXISTS "${QUARROW_ASAN_RUNTIME}")
    message(FATAL_ERROR "The AddressSanitizer runtime was not found (${QUARROW_ASAN_RUNTIME})")
  endif()
endif()
if(QUARROW_TSAN)
  target_compile_options(quarrow_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(quarrow_options INTERFACE -fsanitize=thread)
endif()

# Adds every .cpp below the listed folders (relative to the current source dir) to `target`.
function(quarrow_glob_sources target)
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
    target_sources(${target} PRIVATE ${found})
  endforeach()
endfunction()
