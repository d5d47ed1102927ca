# Writes the page's service worker WYNIK from SZABLON: the version WERSJA,
# the SHA-256 of each file of SPRAWDZANE (comma-separated) in KATALOG, as
# the page serves them, and a name for its cache made of those and of
# INNE's (files whose bytes the worker takes as they come), so that a
# change of any file makes another worker.
#   cmake -DSZABLON=... -DWYNIK=... -DWERSJA=... -DKATALOG=... -DSPRAWDZANE=a,b -DINNE=c
#         -P sw_skroty.cmake
cmake_policy(SET CMP0057 NEW)
string(REPLACE "," ";" sprawdzane "${SPRAWDZANE}")
string(REPLACE "," ";" inne "${INNE}")
set(RZYMSKIE_CYFRY_SKROTY "")
set(wszystkie "")
foreach(plik IN LISTS sprawdzane inne)
  file(SHA256 ${KATALOG}/${plik} skrot)
  string(APPEND wszystkie "${plik} ${skrot}\n")
  if(plik IN_LIST sprawdzane)
    string(APPEND RZYMSKIE_CYFRY_SKROTY "\"${plik}\": \"${skrot}\", ")
  endif()
endforeach()
string(SHA256 razem "${wszystkie}")
string(SUBSTRING ${razem} 0 16 RZYMSKIE_CYFRY_SKROT)
set(RZYMSKIE_CYFRY_VERSION ${WERSJA})
configure_file(${SZABLON} ${WYNIK} @ONLY)
