# The Windows build: libcef.dll (the platform), veltoRenderer.exe with its
# resources, and tests that run both under Wine. Nothing but system DLLs and
# libcef.dll is needed at run time: the compiler's runtime is linked in.
enable_language(RC)
find_package(Threads REQUIRED)

set(VELTO_WINDOWS_LINK_OPTIONS -static -static-libgcc -static-libstdc++)

# nlohmann's headers alone: the rest of /usr/include is the host's.
set(VELTO_NLOHMANN_INCLUDE ${CMAKE_BINARY_DIR}/include/nlohmann-only)
file(MAKE_DIRECTORY ${VELTO_NLOHMANN_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${VELTO_NLOHMANN_INCLUDE}/nlohmann
  SYMBOLIC)
add_library(velto_nlohmann_json INTERFACE)
target_include_directories(velto_nlohmann_json SYSTEM INTERFACE
  ${VELTO_NLOHMANN_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS velto_nlohmann_json)

add_subdirectory(platform)
add_subdirectory(libcef_renderer)
add_subdirectory(tools/velto-host)

include(CTest)
if(BUILD_TESTING)
  include(${PROJECT_SOURCE_DIR}/cmake/test_code_flags.cmake)
  # GoogleTest from Debian's sources (googletest), built for Windows.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest
    EXCLUDE_FROM_ALL SYSTEM)
  add_subdirectory(tests/windows)
endif()
