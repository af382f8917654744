# Warnings are errors for all of our own targets.
function(glintwick_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wshadow
                         -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused
                         -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion
                         -Wformat=2 -Wimplicit-fallthrough)
endfunction()
