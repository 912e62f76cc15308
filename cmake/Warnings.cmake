# Every target of ours compiles with these warnings; third-party headers are
# included as system headers so that they do not add to them.
add_library(nimbrel_warnings INTERFACE)
target_compile_options(nimbrel_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual)
if(NIMBREL_WERROR)
  target_compile_options(nimbrel_warnings INTERFACE -Werror)
endif()

# nimbrel_module(NAME SOURCES... [DEPS ...]) defines the library target of one folder.
function(nimbrel_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE nimbrel_warnings ${M_PRIVATE_DEPS})
endfunction()
