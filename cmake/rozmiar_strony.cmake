# Prints the web page's size, the files named together, and fails above the
# 64,000 bytes that the page takes: a slow connection loads it in a blink.
#   cmake -P rozmiar_strony.cmake FILE...
set(granica 64000)
set(razem 0)
math(EXPR ostatni "${CMAKE_ARGC} - 1")
foreach(i RANGE 3 ${ostatni})
  file(SIZE "${CMAKE_ARGV${i}}" rozmiar)
  math(EXPR razem "${razem} + ${rozmiar}")
endforeach()
message(STATUS "The web page: ${razem} bytes (at most ${granica})")
if(razem GREATER granica)
  message(FATAL_ERROR "The web page is ${razem} bytes, more than ${granica}")
endif()
