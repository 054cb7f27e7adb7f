# Applied to our own targets only; system headers stay out of it.
function(ulmora_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast
    -Wcast-align -Wunused -Woverloaded-virtual -Wconversion
    -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  # GCC 12 at -O2 and above reports a memcpy overlap inside libstdc++'s
  # `"text" + std::string&&` that cannot happen (GCC bug 105651, fixed in 13);
  # it would fail every optimised build under -Werror.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(ULMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
