# The warnings every one of our own targets is built with. They are errors
# when GLINTWICK_WARNINGS_AS_ERRORS is on (scripts/test and CI turn it on), so
# a user's plain build of any build type does not stop at a compiler's false
# positive while our own checks still catch every new warning.
option(GLINTWICK_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(glintwick_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                         -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused
                         -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion
                         -Wformat=2 -Wimplicit-fallthrough)
  if(GLINTWICK_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
