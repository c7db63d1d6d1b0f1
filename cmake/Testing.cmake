# Unit tests are GoogleTest programs. Natively they link Debian's GoogleTest and each case is a
# CTest test; the Windows builds compile GoogleTest from Debian's sources with MinGW and run each
# program as one CTest test under Wine (the cross-compiling emulator).
include(CTest)
if(WIN32)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  set(TAGGLEAN_GTEST_LIBS GTest::gtest_main GTest::gmock)
  set(tagglean_test_optimization -O1)
  foreach(library gtest gtest_main gmock gmock_main)
    target_compile_options(${library} PRIVATE ${tagglean_test_optimization})
  endforeach()
  set(tagglean_test_headers <windows.h> <gtest/gtest.h> <string> <vector>)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(TAGGLEAN_GTEST_LIBS GTest::gtest_main GTest::gmock)
  # With the sanitizers and the fuzzers' coverage, clang takes twice as long for a test file at
  # -O1 as at -O0.
  set(tagglean_test_optimization -O0)
  set(tagglean_test_headers <gtest/gtest.h> <string> <vector>)
endif()
# Test programs are compiled for speed of building (with the few product sources some of them
# compile themselves); the product's libraries they link keep their own flags. GoogleTest's
# headers, and Windows' with MinGW, take most of a test file's compile time: every test program
# reuses one precompiled copy of them.
if(NOT EXISTS ${CMAKE_BINARY_DIR}/test_headers.cpp)
  file(WRITE ${CMAKE_BINARY_DIR}/test_headers.cpp "")
endif()
add_library(tagglean_test_headers STATIC ${CMAKE_BINARY_DIR}/test_headers.cpp)
target_link_libraries(tagglean_test_headers PRIVATE ${TAGGLEAN_GTEST_LIBS})
target_precompile_headers(tagglean_test_headers PRIVATE ${tagglean_test_headers})
target_compile_options(tagglean_test_headers PRIVATE ${tagglean_test_optimization})

# tagglean_add_test(<name> SOURCES ... LIBS ... [NATIVE_ONLY] [WINDOWS_ONLY] [DESKTOP] [LABELS ...])
# DESKTOP: the program uses windows, hooks, input or the user's registry, so it takes one of the
# build's desktops (cmake/desktops.json: a display and prefix each, see scripts/wine-run.sh) and
# runs alone there. CTest hands desktops out only with that file, which the test presets give it.
# LABELS "threaded": the tests that the tsan preset runs under ThreadSanitizer.
function(tagglean_add_test name)
  cmake_parse_arguments(ARG "NATIVE_ONLY;WINDOWS_ONLY;DESKTOP" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if((ARG_NATIVE_ONLY AND WIN32) OR (ARG_WINDOWS_ONLY AND NOT WIN32))
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${TAGGLEAN_GTEST_LIBS})
  target_precompile_headers(${name} REUSE_FROM tagglean_test_headers)
  target_compile_options(${name} PRIVATE ${tagglean_test_optimization})
  if(WIN32)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    if(ARG_DESKTOP)
      set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS desktops:1)
    endif()
    if(ARG_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
  elseif(ARG_LABELS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES LABELS "${ARG_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
  endif()
endfunction()

# tagglean_add_fuzzer(<name> SOURCES ... LIBS ...): built and run for a bounded time with clang.
function(tagglean_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR NOT TAGGLEAN_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${TAGGLEAN_FUZZ_SECONDS} -rss_limit_mb=2048 -print_final_stats=1)
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

# tagglean_add_benchmark(<name> SOURCES ... LIBS ...): only in the bench preset; never a test.
function(tagglean_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR NOT TAGGLEAN_BENCHMARKS)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# tagglean_add_wine_test(<name> SCRIPT <file.py> [ARGS ...]): an end-to-end test that drives real
# Windows programs under Wine with xdotool. Windows builds only; each takes a desktop of its
# own, since it uses the display, the mouse and the prefix.
function(tagglean_add_wine_test name)
  cmake_parse_arguments(ARG "" "SCRIPT" "ARGS" ${ARGN})
  if(NOT WIN32)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME ${name}
           COMMAND ${Python3_EXECUTABLE} ${ARG_SCRIPT} --build-dir ${CMAKE_BINARY_DIR} ${ARG_ARGS})
  set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS desktops:1 TIMEOUT 600 LABELS wine
                       ENVIRONMENT "PYTHONPATH=${CMAKE_SOURCE_DIR}/tests/e2e;PYTHONDONTWRITEBYTECODE=1")
endfunction()
