# The thread-safety check (preset thread-safety): clang's -Wthread-safety as
# an error over every source that carries annotations, compiled only, never
# linked or run. A source carries them when it, or its own header, includes
# one of the annotated lock headers.
find_package(nlohmann_json 3 REQUIRED)
file(GLOB_RECURSE candidate_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/platform/*.cc)
list(FILTER candidate_sources EXCLUDE REGEX "_win\\.cc$")
set(annotated_sources)
foreach(source ${candidate_sources})
  string(REGEX REPLACE "\\.cc$" ".h" header ${source})
  set(files ${source})
  if(EXISTS ${header})
    list(APPEND files ${header})
  endif()
  foreach(file ${files})
    file(STRINGS ${file} annotated REGEX
      "#include \"platform/common/(mutex|condition_variable|thread_annotations)\\.h\"")
    if(annotated)
      list(APPEND annotated_sources ${source})
      break()
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES annotated_sources)
list(LENGTH annotated_sources annotated_count)
message(STATUS "thread-safety: ${annotated_count} annotated sources")

add_library(velto_thread_safety OBJECT ${annotated_sources})
target_include_directories(velto_thread_safety PRIVATE
  ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform
  ${PROJECT_SOURCE_DIR}/platform/win32 /usr/include/node)
target_link_libraries(velto_thread_safety PRIVATE nlohmann_json::nlohmann_json)
target_compile_options(velto_thread_safety PRIVATE
  -Wthread-safety -Wthread-safety-beta -Werror)
