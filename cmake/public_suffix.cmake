# Debian's public suffix list (package publicsuffix), compiled into the
# platform as one string of rules, one a line, for registrable_domain.cc;
# the same for the Linux and the Windows build. Included by platform/'s
# CMake for velto_platform.
set(VELTO_PUBLIC_SUFFIX_LIST /usr/share/publicsuffix/public_suffix_list.dat
  CACHE FILEPATH "The public suffix list compiled into the platform")
if(NOT EXISTS ${VELTO_PUBLIC_SUFFIX_LIST})
  message(FATAL_ERROR
    "${VELTO_PUBLIC_SUFFIX_LIST} is missing: install Debian's publicsuffix "
    "(scripts/install-deps.sh)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${VELTO_PUBLIC_SUFFIX_LIST})

# A rule is the first word of a line that is not a comment.
file(STRINGS ${VELTO_PUBLIC_SUFFIX_LIST} velto_suffix_rules
  ENCODING UTF-8 REGEX "^[^/ \t]")
list(LENGTH velto_suffix_rules velto_suffix_rule_count)
if(velto_suffix_rule_count LESS 1000)
  message(FATAL_ERROR "${VELTO_PUBLIC_SUFFIX_LIST}: only "
    "${velto_suffix_rule_count} rules")
endif()
set(velto_suffix_text "")
foreach(rule IN LISTS velto_suffix_rules)
  string(REGEX REPLACE "[ \t].*$" "" rule "${rule}")
  string(APPEND velto_suffix_text "${rule}\n")
endforeach()
set(VELTO_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
# Rewritten only when the rules change, so a configure rebuilds nothing.
file(CONFIGURE OUTPUT ${VELTO_GENERATED_DIR}/public_suffix_rules.inc
  CONTENT "// Generated from ${VELTO_PUBLIC_SUFFIX_LIST} by cmake/public_suffix.cmake.\nR\"psl(${velto_suffix_text})psl\"\n"
  @ONLY)
target_include_directories(velto_platform PRIVATE ${VELTO_GENERATED_DIR})
