# Gumbo for the Windows build: its C source from Debian's source package
# gumbo-parser, which scripts/install-deps-windows.sh unpacks (at the
# version of the Linux build's libgumbo-dev) outside the repository,
# compiled as C99 with the flags its own build uses: -Wall, asserts on.
set(VELTO_GUMBO_SOURCE_DIR /var/cache/velto/gumbo-parser CACHE PATH
  "gumbo-parser's unpacked Debian source (scripts/install-deps-windows.sh)")
if(NOT EXISTS ${VELTO_GUMBO_SOURCE_DIR}/src/parser.c)
  message(FATAL_ERROR "gumbo's source is missing from "
    "${VELTO_GUMBO_SOURCE_DIR} (scripts/install-deps-windows.sh)")
endif()
enable_language(C)

file(GLOB velto_gumbo_sources ${VELTO_GUMBO_SOURCE_DIR}/src/*.c)
add_library(velto_gumbo STATIC ${velto_gumbo_sources})
set_target_properties(velto_gumbo PROPERTIES
  C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
# Our -Wextra is not its warning set; with NDEBUG, its assert-only
# variables would go unused.
get_target_property(velto_gumbo_options velto_gumbo COMPILE_OPTIONS)
if(NOT velto_gumbo_options)
  set(velto_gumbo_options "")
endif()
list(REMOVE_ITEM velto_gumbo_options -Wextra -Wno-unused-parameter)
set_target_properties(velto_gumbo PROPERTIES
  COMPILE_OPTIONS "${velto_gumbo_options};-Wall;-UNDEBUG")
# Only the public header (and the tag list it includes) is anyone else's:
# the source folder's other headers have names like error.h.
set(VELTO_GUMBO_INCLUDE ${CMAKE_BINARY_DIR}/include/gumbo-only)
configure_file(${VELTO_GUMBO_SOURCE_DIR}/src/gumbo.h
  ${VELTO_GUMBO_INCLUDE}/gumbo.h COPYONLY)
configure_file(${VELTO_GUMBO_SOURCE_DIR}/src/tag_enum.h
  ${VELTO_GUMBO_INCLUDE}/tag_enum.h COPYONLY)
target_include_directories(velto_gumbo SYSTEM INTERFACE ${VELTO_GUMBO_INCLUDE})
