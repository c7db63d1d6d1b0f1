# Cross-building with Debian's MinGW-w64 posix compilers. Everything links statically, so the
# products need no MinGW DLLs beside them.
set(CMAKE_C_COMPILER ${TAGGLEAN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAGGLEAN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TAGGLEAN_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TAGGLEAN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
