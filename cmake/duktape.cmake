# Duktape 2.7 from Debian's duktape-dev, built into the platform from its one
# amalgamated source, for Linux and for mingw alike, and the engine over it
# (platform/renderer/duktape/). Included by platform/'s CMake for velto_platform,
# after the build's engine choice (VELTO_SCRIPT_ENGINE).
enable_language(C)
set(VELTO_DUKTAPE_DIR /usr/share/duktape)
if(NOT EXISTS ${VELTO_DUKTAPE_DIR}/duktape.c)
  message(FATAL_ERROR "duktape-dev is missing (scripts/install-deps.sh)")
endif()

# Debian's configuration with one change: each script-to-native-to-script
# round trip costs the C stack a few KiB, and a Windows thread has 1 MiB, so
# runaway recursion through handlers must stop with a RangeError long before
# the stack does.
set(VELTO_DUKTAPE_CONFIG_DIR ${CMAKE_BINARY_DIR}/duktape-config)
file(READ ${VELTO_DUKTAPE_DIR}/duk_config.h velto_duk_config)
string(REPLACE "#define DUK_USE_NATIVE_CALL_RECLIMIT 1000"
  "#define DUK_USE_NATIVE_CALL_RECLIMIT 200" velto_duk_config
  "${velto_duk_config}")
if(NOT velto_duk_config MATCHES "DUK_USE_NATIVE_CALL_RECLIMIT 200")
  message(FATAL_ERROR "duk_config.h: no native call limit to lower")
endif()
file(CONFIGURE OUTPUT ${VELTO_DUKTAPE_CONFIG_DIR}/duk_config.h
  CONTENT "${velto_duk_config}" @ONLY)
# Quoted includes look beside the including file first, so the source and
# its header move next to the changed configuration.
configure_file(${VELTO_DUKTAPE_DIR}/duktape.h
  ${VELTO_DUKTAPE_CONFIG_DIR}/duktape.h COPYONLY)
configure_file(${VELTO_DUKTAPE_DIR}/duktape.c
  ${VELTO_DUKTAPE_CONFIG_DIR}/duktape.c COPYONLY)

add_library(velto_duktape STATIC ${VELTO_DUKTAPE_CONFIG_DIR}/duktape.c)
set_target_properties(velto_duktape PROPERTIES
  C_STANDARD 99 POSITION_INDEPENDENT_CODE ON)
# Third-party code: its warnings are not ours to fix.
target_compile_options(velto_duktape PRIVATE -w)
target_include_directories(velto_duktape SYSTEM BEFORE PUBLIC
  ${VELTO_DUKTAPE_CONFIG_DIR})
if(NOT WIN32)
  target_link_libraries(velto_duktape PUBLIC m)
endif()

# Where Duktape is the build's engine, the engine choice brought its folder
# already; beside another engine it comes without build_engine.cc, which
# would make it the build's engine too.
if(NOT VELTO_SCRIPT_ENGINE STREQUAL duktape)
  file(GLOB velto_duktape_engine_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/platform/renderer/duktape/*.cc)
  list(FILTER velto_duktape_engine_sources EXCLUDE REGEX "/build_engine\\.cc$")
  target_sources(velto_platform PRIVATE ${velto_duktape_engine_sources})
endif()
target_link_libraries(velto_platform PRIVATE velto_duktape)
# The engine's headers include duktape.h: whoever includes them must see the
# configuration it was built with, not /usr/include's.
target_include_directories(velto_platform SYSTEM BEFORE PUBLIC
  ${VELTO_DUKTAPE_CONFIG_DIR})
