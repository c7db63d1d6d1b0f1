# Header-only nlohmann/json from Debian. The MinGW builds must not see the rest of /usr/include,
# so they reach the headers through a folder that holds only them.
set(TAGGLEAN_JSON_INCLUDE ${CMAKE_BINARY_DIR}/thirdparty/include)
file(MAKE_DIRECTORY ${TAGGLEAN_JSON_INCLUDE})
if(NOT EXISTS ${TAGGLEAN_JSON_INCLUDE}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${TAGGLEAN_JSON_INCLUDE}/nlohmann SYMBOLIC)
endif()
add_library(tagglean_json INTERFACE)
target_include_directories(tagglean_json SYSTEM INTERFACE ${TAGGLEAN_JSON_INCLUDE})
