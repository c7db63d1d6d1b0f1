# Run at build time (cmake -P): one payload archive, deflate ZIP holding exactly Tagglean.exe
# (stripped, then signed when SIGN names the signing script) and WebView2Loader.dll at its root.
#   -DPICKER=<Tagglean.exe> -DLOADER=<WebView2Loader.dll> -DSTRIP=<strip tool> -DZIP=<zip tool> -DSTAGE=<folder> -DOUT=<zip>
#   [-DSIGN=<scripts/sign.sh>]
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
execute_process(COMMAND ${STRIP} --strip-all -o ${STAGE}/Tagglean.exe ${PICKER} RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "Could not strip ${PICKER}")
endif()
if(SIGN)
  # After stripping: stripping a signed program would cut its signature off.
  execute_process(COMMAND bash ${SIGN} sign ${STAGE}/Tagglean.exe ${STAGE}/Tagglean.signed.exe RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "Could not sign ${PICKER}")
  endif()
  file(RENAME ${STAGE}/Tagglean.signed.exe ${STAGE}/Tagglean.exe)
endif()
file(COPY_FILE ${LOADER} ${STAGE}/WebView2Loader.dll)
file(REMOVE ${OUT})
execute_process(COMMAND ${ZIP} -q -X -D -9 -Z deflate ${OUT} Tagglean.exe WebView2Loader.dll
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "Could not pack ${OUT}")
endif()
