# Windows' headers and the standard library's take most of a Windows source's compile time with
# MinGW (about 2 s of the processor each). The Windows-only libraries and programs reuse one
# precompiled copy: they must compile with its flags (the build's optimization, no definition that
# these headers read), or GCC parses the headers again. Portable code never gets it, so that it
# never sees Windows' macros.
if(NOT WIN32)
  function(tagglean_windows_headers)
  endfunction()
  return()
endif()

if(NOT EXISTS ${CMAKE_BINARY_DIR}/windows_headers.cpp)
  file(WRITE ${CMAKE_BINARY_DIR}/windows_headers.cpp "")
endif()
add_library(tagglean_windows_headers STATIC ${CMAKE_BINARY_DIR}/windows_headers.cpp)
target_precompile_headers(tagglean_windows_headers PRIVATE
  <windows.h> <cstdint> <functional> <memory> <optional> <string> <string_view> <vector>)

# tagglean_windows_headers(<target>...): the targets compile with the precompiled Windows headers.
# Only for targets whose every source is Windows code.
function(tagglean_windows_headers)
  foreach(target IN LISTS ARGN)
    target_precompile_headers(${target} REUSE_FROM tagglean_windows_headers)
  endforeach()
endfunction()
