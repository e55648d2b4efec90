# The thread-safety check (preset thread-safety): clang's -Wthread-safety as
# an error over every source that carries annotations, compiled only, never
# linked or run. A source carries them when it, or its own header, includes
# one of the annotated lock headers. What only the Windows build compiles is
# checked against mingw-w64's headers, as clang compiles for that target.
find_package(nlohmann_json 3 REQUIRED)

# Every lock outside os/ is an annotated one, so that this check sees it.
file(GLOB_RECURSE product_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/platform/*.h ${PROJECT_SOURCE_DIR}/platform/*.cc
  ${PROJECT_SOURCE_DIR}/tools/*.h ${PROJECT_SOURCE_DIR}/tools/*.cc
  ${PROJECT_SOURCE_DIR}/libcef_renderer/*.h
  ${PROJECT_SOURCE_DIR}/libcef_renderer/*.cc)
list(FILTER product_sources EXCLUDE REGEX
  "/platform/os/|/platform/common/(mutex|condition_variable|recursive_mutex)\\.h$")
set(unannotated_locks)
foreach(source ${product_sources})
  file(STRINGS ${source} plain_lock REGEX
    "std::(recursive_|timed_|recursive_timed_|shared_)?mutex|std::condition_variable|std::(lock_guard|unique_lock|scoped_lock)")
  if(plain_lock)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    list(APPEND unannotated_locks ${relative})
  endif()
endforeach()
if(unannotated_locks)
  list(JOIN unannotated_locks "\n  " listed)
  message(FATAL_ERROR "thread-safety: locks the analysis cannot see; use "
    "velto::Mutex, RecursiveMutex or ConditionVariable (platform/common):\n"
    "  ${listed}")
endif()

file(GLOB_RECURSE candidate_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/platform/*.cc)
set(annotated_sources)
foreach(source ${candidate_sources})
  string(REGEX REPLACE "\\.cc$" ".h" header ${source})
  set(files ${source})
  if(EXISTS ${header})
    list(APPEND files ${header})
  endif()
  foreach(file ${files})
    file(STRINGS ${file} annotated REGEX
      "#include \"platform/common/(mutex|recursive_mutex|condition_variable|thread_annotations)\\.h\"")
    if(annotated)
      list(APPEND annotated_sources ${source})
      break()
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES annotated_sources)
# What platform/windows.cmake alone compiles: the *_win.cc files and its
# feature choices (WinHTTP, the plain scan of documents).
set(annotated_windows_sources ${annotated_sources})
set(windows_only "(_win\\.cc|/browser/net/winhttp/[^/]*\\.cc|/renderer/html/scan/[^/]*\\.cc)$")
list(FILTER annotated_sources EXCLUDE REGEX ${windows_only})
list(FILTER annotated_windows_sources INCLUDE REGEX ${windows_only})
list(LENGTH annotated_sources annotated_count)
list(LENGTH annotated_windows_sources annotated_windows_count)
message(STATUS "thread-safety: ${annotated_count} annotated sources, "
  "${annotated_windows_count} more for Windows")

set(thread_safety_options -Wthread-safety -Wthread-safety-beta -Werror)

add_library(velto_thread_safety OBJECT ${annotated_sources})
target_include_directories(velto_thread_safety PRIVATE
  ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform
  ${PROJECT_SOURCE_DIR}/platform/win32 /usr/include/node)
target_link_libraries(velto_thread_safety PRIVATE nlohmann_json::nlohmann_json)
target_compile_options(velto_thread_safety PRIVATE ${thread_safety_options})

# mingw-w64's own libstdc++ (posix threads) and headers, and nothing of the
# host's /usr/include. The preset builds this target beside the first: an
# object library's dependencies are not compiled for it.
file(GLOB mingw_gcc_dirs /usr/lib/gcc/i686-w64-mingw32/*-posix)
if(NOT mingw_gcc_dirs)
  message(FATAL_ERROR "thread-safety: the Windows sources are checked "
    "against mingw-w64's headers, which are not installed: run "
    "bash scripts/install-deps-windows.sh")
endif()
list(SORT mingw_gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET mingw_gcc_dirs 0 mingw_gcc_dir)
add_library(velto_thread_safety_windows OBJECT ${annotated_windows_sources})
target_compile_options(velto_thread_safety_windows PRIVATE
  --target=i686-w64-mingw32 --sysroot=/usr/i686-w64-mingw32 -nostdinc++
  "SHELL:-isystem ${mingw_gcc_dir}/include/c++"
  "SHELL:-isystem ${mingw_gcc_dir}/include/c++/i686-w64-mingw32"
  ${thread_safety_options})
# As platform/windows.cmake builds libcef.dll.
target_compile_definitions(velto_thread_safety_windows PRIVATE
  UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
target_include_directories(velto_thread_safety_windows PRIVATE
  ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
