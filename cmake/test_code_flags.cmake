# Test code is built for build time: optimizing gtest's and gmock's templates
# costs more than the tests ever run, and line tables serve a backtrace. The
# code under test keeps the build's own flags. Applies to the directory that
# includes this and those it adds afterwards.
add_compile_options($<$<CONFIG:RelWithDebInfo>:-O1> $<$<CONFIG:RelWithDebInfo>:-g1>)
