# TaggleanSetup.exe (32-bit builds only): the setup program with both picker builds and their
# WebView2 loaders packed into two ZIP resources.

# Both loaders come verified from the WebView2 SDK (cmake/WebView2Sdk.cmake).
if(NOT TAGGLEAN_WEBVIEW2_SDK_FOUND)
  message(STATUS "TaggleanSetup.exe is not built: it needs Microsoft's WebView2Loader.dll of both widths, "
                 "checked against SHA256SUMS, from the WebView2 SDK folder (TAGGLEAN_WEBVIEW2_SDK='${TAGGLEAN_WEBVIEW2_SDK}')")
  return()
endif()
set(tagglean_loader_x64 ${TAGGLEAN_WEBVIEW2_LOADER_X64})
set(tagglean_loader_x86 ${TAGGLEAN_WEBVIEW2_LOADER_X86})

# The 64-bit picker comes from the win64 preset's build, brought up to date on every build.
set(TAGGLEAN_PICKER64_BUILD ${CMAKE_SOURCE_DIR}/build/win64 CACHE PATH "Build folder of the 64-bit picker")
set(TAGGLEAN_PICKER64_PRESET win64 CACHE STRING "Configure preset of that folder, used when it isn't configured yet")
set(tagglean_picker64 ${TAGGLEAN_PICKER64_BUILD}/Tagglean.exe)
add_custom_target(tagglean_picker64
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DBINARY=${TAGGLEAN_PICKER64_BUILD}
          -DPRESET=${TAGGLEAN_PICKER64_PRESET} -P ${CMAKE_CURRENT_SOURCE_DIR}/BuildPicker64.cmake
  BYPRODUCTS ${tagglean_picker64}
  COMMENT "Bringing the 64-bit picker up to date in ${TAGGLEAN_PICKER64_BUILD}"
  USES_TERMINAL)

find_program(TAGGLEAN_STRIP32 i686-w64-mingw32-strip REQUIRED)
find_program(TAGGLEAN_STRIP64 x86_64-w64-mingw32-strip REQUIRED)
find_program(TAGGLEAN_ZIP zip REQUIRED)
# The release presets sign both pickers before they are packed (scripts/release.sh, which brings
# the certificate in the environment and removes the archives so that they are packed again).
option(TAGGLEAN_SIGN_PAYLOAD "Sign both pickers with scripts/sign.sh before packing them" OFF)
set(tagglean_sign "")
if(TAGGLEAN_SIGN_PAYLOAD)
  set(tagglean_sign -DSIGN=${CMAKE_SOURCE_DIR}/scripts/sign.sh)
endif()
set(tagglean_payloads ${CMAKE_BINARY_DIR}/payload)
set(tagglean_payload32 ${tagglean_payloads}/Tagglean32.zip)
set(tagglean_payload64 ${tagglean_payloads}/Tagglean64.zip)
add_custom_command(OUTPUT ${tagglean_payload32}
  COMMAND ${CMAKE_COMMAND} -DPICKER=$<TARGET_FILE:Tagglean> -DLOADER=${tagglean_loader_x86}
          -DSTRIP=${TAGGLEAN_STRIP32} -DZIP=${TAGGLEAN_ZIP} -DSTAGE=${tagglean_payloads}/32 -DOUT=${tagglean_payload32} ${tagglean_sign}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/PackPayload.cmake
  DEPENDS Tagglean $<TARGET_FILE:Tagglean> ${tagglean_loader_x86} ${CMAKE_CURRENT_SOURCE_DIR}/PackPayload.cmake
  COMMENT "Packing the 32-bit picker")
add_custom_command(OUTPUT ${tagglean_payload64}
  COMMAND ${CMAKE_COMMAND} -DPICKER=${tagglean_picker64} -DLOADER=${tagglean_loader_x64}
          -DSTRIP=${TAGGLEAN_STRIP64} -DZIP=${TAGGLEAN_ZIP} -DSTAGE=${tagglean_payloads}/64 -DOUT=${tagglean_payload64} ${tagglean_sign}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/PackPayload.cmake
  DEPENDS tagglean_picker64 ${tagglean_picker64} ${tagglean_loader_x64} ${CMAKE_CURRENT_SOURCE_DIR}/PackPayload.cmake
  COMMENT "Packing the 64-bit picker")

set(tagglean_payload_rc ${TAGGLEAN_GENERATED}/Payloads.rc)
file(WRITE ${tagglean_payload_rc}.in
  "// Generated: the two picker payloads of the setup program.\n"
  "TAGGLEAN32 VARNODEN \"${tagglean_payload32}\"\n"
  "TAGGLEAN64 VARNODEN \"${tagglean_payload64}\"\n")
configure_file(${tagglean_payload_rc}.in ${tagglean_payload_rc} COPYONLY)
set_source_files_properties(${tagglean_payload_rc} PROPERTIES OBJECT_DEPENDS "${tagglean_payload32};${tagglean_payload64}")
set(tagglean_setup_rc ${CMAKE_SOURCE_DIR}/resources/TaggleanSetup.rc)
set_source_files_properties(${tagglean_setup_rc} PROPERTIES
  OBJECT_DEPENDS "${TAGGLEAN_GENERATED}/Tagglean.ico;${TAGGLEAN_GENERATED}/TaggleanSetup.manifest;${TAGGLEAN_GENERATED}/Version.h")

add_library(tagglean_installer STATIC TaggleanInstaller.cpp PickerProcesses.cpp PayloadFiles.cpp TaggleanUninstaller.cpp)
target_include_directories(tagglean_installer PUBLIC .)
target_link_libraries(tagglean_installer PUBLIC tagglean_setup_core tagglean_win_common tagglean_texts
                      PRIVATE ole32 shell32 uuid comctl32)
tagglean_windows_headers(tagglean_installer)

add_executable(TaggleanSetup WIN32 TaggleanSetup.cpp TaggleanSetupFrm.cpp ${tagglean_setup_rc} ${tagglean_payload_rc})
add_dependencies(TaggleanSetup tagglean_icon)
target_include_directories(TaggleanSetup PRIVATE ${CMAKE_SOURCE_DIR}/resources ${TAGGLEAN_GENERATED})
target_link_options(TaggleanSetup PRIVATE -municode -s)
target_link_libraries(TaggleanSetup PRIVATE tagglean_installer gdi32 comctl32 shell32 ole32)
set_target_properties(TaggleanSetup PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
tagglean_windows_headers(TaggleanSetup)

# A picker that hangs: ignores WM_CLOSE, so the setup has to terminate it.
add_executable(IgnoresClose WIN32 testing/IgnoresClose.cpp)
target_link_options(IgnoresClose PRIVATE -municode)
set_target_properties(IgnoresClose PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testapps)
tagglean_windows_headers(IgnoresClose)

tagglean_add_test(setup_win_tests WINDOWS_ONLY DESKTOP SOURCES TaggleanInstaller_test.cpp LIBS tagglean_installer)
target_compile_definitions(setup_win_tests PRIVATE TAGGLEAN_PICKER="$<TARGET_FILE:Tagglean>"
                           TAGGLEAN_IGNORES_CLOSE="$<TARGET_FILE:IgnoresClose>"
                           TAGGLEAN_DISPLAY_VERSION="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
add_dependencies(setup_win_tests Tagglean IgnoresClose)

add_executable(SetupProbe testing/SetupProbe.cpp)
target_link_options(SetupProbe PRIVATE -municode)
target_link_libraries(SetupProbe PRIVATE ole32 uuid)
set_target_properties(SetupProbe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testapps)
tagglean_windows_headers(SetupProbe)

tagglean_add_wine_test(setup_install_e2e SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/setup_install_test.py)
tagglean_add_wine_test(setup_uninstall_e2e SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/setup_uninstall_test.py)

# Both programs of both widths import only DLLs that Windows takes from the system folder.
find_program(TAGGLEAN_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME setup_import_tables
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/import_table_test.py --objdump ${TAGGLEAN_OBJDUMP}
                 $<TARGET_FILE:TaggleanSetup> $<TARGET_FILE:Tagglean> ${tagglean_picker64})

