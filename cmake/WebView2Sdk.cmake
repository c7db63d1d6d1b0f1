# Microsoft's WebView2 SDK: its loader ships beside every picker build and in the setup's payloads,
# its IDL is the reference for our own declarations. Checksums are verified here so that a changed
# or damaged SDK never reaches a build.
#
# Set for the rest of the build:
#   TAGGLEAN_WEBVIEW2_SDK           the SDK folder (cache; empty or missing: no SDK)
#   TAGGLEAN_WEBVIEW2_SDK_FOUND     TRUE when the folder exists and its checksums match
#   TAGGLEAN_WEBVIEW2_LOADER_X64    the verified x64/WebView2Loader.dll (empty without SDK)
#   TAGGLEAN_WEBVIEW2_LOADER_X86    the verified x86/WebView2Loader.dll (empty without SDK)
#   TAGGLEAN_WEBVIEW2_LOADER        Windows builds: the loader of this build's width
# and in Windows builds the target tagglean_webview2_loader, which copies that loader to
# ${CMAKE_BINARY_DIR}/WebView2Loader.dll, beside Tagglean.exe.
set(tagglean_sdk_default "")
foreach(candidate ${CMAKE_SOURCE_DIR}/../shared/webview2-sdk ${CMAKE_SOURCE_DIR}/../../shared/webview2-sdk)
  if(NOT tagglean_sdk_default AND EXISTS ${candidate}/SHA256SUMS)
    get_filename_component(tagglean_sdk_default ${candidate} ABSOLUTE)
  endif()
endforeach()
set(TAGGLEAN_WEBVIEW2_SDK "${tagglean_sdk_default}" CACHE PATH "Microsoft's WebView2 SDK folder (loader and IDL)")
# A first configure without the SDK cached an empty path; the SDK that has appeared since is found.
if(NOT TAGGLEAN_WEBVIEW2_SDK AND tagglean_sdk_default)
  set(TAGGLEAN_WEBVIEW2_SDK "${tagglean_sdk_default}" CACHE PATH "Microsoft's WebView2 SDK folder (loader and IDL)" FORCE)
endif()

set(TAGGLEAN_WEBVIEW2_SDK_FOUND FALSE)
set(TAGGLEAN_WEBVIEW2_LOADER_X64 "")
set(TAGGLEAN_WEBVIEW2_LOADER_X86 "")
set(TAGGLEAN_WEBVIEW2_LOADER "")
if(TAGGLEAN_WEBVIEW2_SDK AND EXISTS ${TAGGLEAN_WEBVIEW2_SDK}/SHA256SUMS)
  file(STRINGS ${TAGGLEAN_WEBVIEW2_SDK}/SHA256SUMS tagglean_sums)
  foreach(line IN LISTS tagglean_sums)
    if(NOT line MATCHES "^([0-9a-fA-F]+)[ \t]+\\*?(.+)$")
      message(FATAL_ERROR "WebView2 SDK: unreadable line in ${TAGGLEAN_WEBVIEW2_SDK}/SHA256SUMS: ${line}")
    endif()
    set(expected ${CMAKE_MATCH_1})
    set(file ${TAGGLEAN_WEBVIEW2_SDK}/${CMAKE_MATCH_2})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "WebView2 SDK: ${file} is listed in SHA256SUMS but missing")
    endif()
    file(SHA256 ${file} actual)
    string(TOLOWER "${expected}" expected)
    if(NOT actual STREQUAL expected)
      message(FATAL_ERROR "WebView2 SDK: checksum of ${file} is ${actual}, SHA256SUMS says ${expected}")
    endif()
    set(tagglean_verified_${CMAKE_MATCH_2} TRUE)
  endforeach()
  foreach(width x64 x86)
    if(NOT tagglean_verified_${width}/WebView2Loader.dll)
      message(FATAL_ERROR "WebView2 SDK: SHA256SUMS does not list ${width}/WebView2Loader.dll")
    endif()
  endforeach()
  set(TAGGLEAN_WEBVIEW2_SDK_FOUND TRUE)
  set(TAGGLEAN_WEBVIEW2_LOADER_X64 ${TAGGLEAN_WEBVIEW2_SDK}/x64/WebView2Loader.dll)
  set(TAGGLEAN_WEBVIEW2_LOADER_X86 ${TAGGLEAN_WEBVIEW2_SDK}/x86/WebView2Loader.dll)
  message(STATUS "WebView2 SDK: ${TAGGLEAN_WEBVIEW2_SDK} (checksums verified)")
elseif(DEFINED ENV{CI})
  # CI must build and check what ships: a missing SDK is an error there, not a quiet skip.
  message(FATAL_ERROR "WebView2 SDK not found (TAGGLEAN_WEBVIEW2_SDK='${TAGGLEAN_WEBVIEW2_SDK}'), and CI is set: "
                      "the loader and the check of our WebView2 declarations need it")
else()
  message(STATUS "WebView2 SDK not found (TAGGLEAN_WEBVIEW2_SDK='${TAGGLEAN_WEBVIEW2_SDK}'): "
                 "the picker builds without Microsoft's loader and runs with WebView2 unavailable, "
                 "and our WebView2 declarations are not checked against it")
endif()

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(TAGGLEAN_WEBVIEW2_LOADER ${TAGGLEAN_WEBVIEW2_LOADER_X64})
  else()
    set(TAGGLEAN_WEBVIEW2_LOADER ${TAGGLEAN_WEBVIEW2_LOADER_X86})
  endif()
  if(TAGGLEAN_WEBVIEW2_LOADER)
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/WebView2Loader.dll
      # The SDK's files are read-only; removing the old copy first lets a new one replace it.
      COMMAND ${CMAKE_COMMAND} -E remove -f ${CMAKE_BINARY_DIR}/WebView2Loader.dll
      COMMAND ${CMAKE_COMMAND} -E copy ${TAGGLEAN_WEBVIEW2_LOADER} ${CMAKE_BINARY_DIR}/WebView2Loader.dll
      DEPENDS ${TAGGLEAN_WEBVIEW2_LOADER}
      COMMENT "Copying Microsoft's WebView2 loader beside Tagglean.exe")
    add_custom_target(tagglean_webview2_loader DEPENDS ${CMAKE_BINARY_DIR}/WebView2Loader.dll)
  else()
    add_custom_target(tagglean_webview2_loader)
  endif()
endif()
