# Applied to our own targets only; system headers stay out of it.
function(ulmora_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast
    -Wcast-align -Wunused -Woverloaded-virtual -Wconversion
    -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  if(ULMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
