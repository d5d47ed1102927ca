# The tests size.program and size.page: prints the size of what was built,
# the files named together, and fails above its limit.
#   cmake -P size_limit.cmake WHAT LIMIT FILE...
set(co "${CMAKE_ARGV3}")
set(granica "${CMAKE_ARGV4}")
set(razem 0)
math(EXPR ostatni "${CMAKE_ARGC} - 1")
foreach(i RANGE 5 ${ostatni})
  file(SIZE "${CMAKE_ARGV${i}}" rozmiar)
  math(EXPR razem "${razem} + ${rozmiar}")
endforeach()
message(STATUS "${co}: ${razem} bytes (at most ${granica})")
if(razem GREATER granica)
  message(FATAL_ERROR "${co} is ${razem} bytes, more than ${granica}")
endif()
