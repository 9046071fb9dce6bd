# Include roots that hold one folder each. Every library exports a folder of the build tree that
# holds only a link to its own source folder, so `#include "engine/..."` keeps its spelling while
# a target sees only the folders of what it links: game/ cannot include platform/, and engine/
# cannot include game/, without the compiler saying so.

# Makes <build>/include-roots/<name>/<source_folder> a link to <source>/<source_folder> and adds
# the root to `target` with `scope` (PUBLIC, PRIVATE or INTERFACE). `source_folder` is relative to
# the project's source folder, e.g. "engine" or "apps/quarrow-sim".
function(quarrow_include_root target scope source_folder)
  string(REPLACE "/" "-" root_name "${source_folder}")
  set(root "${PROJECT_BINARY_DIR}/include-roots/${root_name}")
  set(link "${root}/${source_folder}")
  get_filename_component(link_parent "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_parent}")
  if(NOT IS_SYMLINK "${link}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${source_folder}" "${link}" SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} "${root}")
endfunction()

# A test that compiles one line, `#include "<header>"`, with the include folders `target` hands
# to what links it: it must compile when `expect` is PASS and must not when it is FAIL. A pair
# of them (one allowed, one across the layers) shows that the roots keep the layers apart.
function(quarrow_include_probe name target header expect)
  set(probe "${PROJECT_BINARY_DIR}/include-probes/${name}.cpp")
  file(WRITE "${probe}" "#include \"${header}\"\n")
  set(roots "$<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>")
  add_test(NAME include_probe_${name}
           COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only "$<$<BOOL:${roots}>:-I$<JOIN:${roots},;-I>>"
                   "${probe}"
           COMMAND_EXPAND_LISTS)
  set_tests_properties(include_probe_${name} PROPERTIES LABELS headless)
  if(expect STREQUAL "FAIL")
    set_tests_properties(include_probe_${name} PROPERTIES WILL_FAIL TRUE)
  endif()
endfunction()
