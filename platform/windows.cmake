# libcef.dll for the Windows build. What Win32 provides (windows, module
# path, crash filter) comes from the system, so win32/'s stand-ins are not
# built; the *_win.cc files replace the Linux-only code, and the feature
# choices below what needs libcurl or V8, which Debian does not build for
# mingw. Gumbo is compiled from Debian's source (cmake/gumbo.cmake).
file(GLOB platform_sources CONFIGURE_DEPENDS
  common/*.cc browser/*.cc browser/cookies/*.cc browser/cors/*.cc
  browser/storage/*.cc
  renderer/*.cc renderer/encoding/*.cc
  renderer/html/*.cc renderer/window/*.cc app/*.cc
  os/*_win.cc win32/*_win.cc)
# The window table is shared; native_window_win.cc makes its real windows.
list(APPEND platform_sources win32/window_table.cc)

add_library(velto_platform SHARED ${platform_sources})
# The page's document object model, written once for every engine
# (renderer/dom/ and its folders).
file(GLOB_RECURSE platform_dom_sources CONFIGURE_DEPENDS renderer/dom/*.cc)
target_sources(velto_platform PRIVATE ${platform_dom_sources})
# Resource loading's network transport, a feature choice: the system's
# WinHTTP (browser/net/winhttp/).
set(VELTO_NETWORK_TRANSPORT winhttp)
file(GLOB platform_network_sources CONFIGURE_DEPENDS
  browser/net/*.cc browser/net/${VELTO_NETWORK_TRANSPORT}/*.cc)
target_sources(velto_platform PRIVATE ${platform_network_sources})
# The page's script engine, Duktape (renderer/duktape/, ES5.1).
set(VELTO_SCRIPT_ENGINE duktape)
file(GLOB platform_feature_sources CONFIGURE_DEPENDS
  renderer/${VELTO_SCRIPT_ENGINE}/*.cc)
target_sources(velto_platform PRIVATE ${platform_feature_sources})
# Duktape and gumbo themselves.
include(${PROJECT_SOURCE_DIR}/cmake/duktape.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/gumbo.cmake)
target_link_libraries(velto_platform PRIVATE velto_gumbo)
include(${PROJECT_SOURCE_DIR}/cmake/public_suffix.cmake)
set_target_properties(velto_platform PROPERTIES
  OUTPUT_NAME cef PREFIX lib IMPORT_PREFIX lib)
target_include_directories(velto_platform PUBLIC
  ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(velto_platform PUBLIC UNICODE _UNICODE
  WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
target_link_libraries(velto_platform PUBLIC Threads::Threads
  nlohmann_json::nlohmann_json)
target_link_libraries(velto_platform PRIVATE winhttp)
# The C++ API is the DLL's interface, so everything it defines is exported;
# the compiler's runtime, linked in, stays private to it.
target_link_options(velto_platform PRIVATE ${VELTO_WINDOWS_LINK_OPTIONS}
  -Wl,--export-all-symbols -Wl,--exclude-libs,ALL)
