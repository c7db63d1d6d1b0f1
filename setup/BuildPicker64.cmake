# Run by the 32-bit build (cmake -P): configures the win64 preset when it hasn't been, then brings
# its Tagglean.exe up to date, so the setup always packs the current 64-bit picker.
#   -DSOURCE=<source tree> -DBINARY=<the win64 build folder> -DPRESET=<its configure preset>
if(NOT EXISTS ${BINARY}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} --preset ${PRESET} WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "Could not configure the 64-bit picker in ${BINARY}")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target Tagglean RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "Could not build the 64-bit picker in ${BINARY}")
endif()
