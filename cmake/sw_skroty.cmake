# Writes the page and its service worker as the build makes them, from the
# other files as built in KATALOG: the page (KATALOG/index.html, from STRONA)
# names its stylesheet and script with their hash (strona.css?v=HASH), so
# that no cache of a browser's gives an older copy of either; the worker
# (WYNIK, from SZABLON) gets the version WERSJA, the SHA-256 of each file of
# SPRAWDZANE (comma-separated) and a name for its cache made of those and
# of the page's, so that a change of any file makes another worker.
#   cmake -DSZABLON=... -DWYNIK=... -DSTRONA=... -DWERSJA=... -DKATALOG=...
#         -DSPRAWDZANE=a,b -P sw_skroty.cmake
cmake_policy(SET CMP0057 NEW)
string(REPLACE "," ";" sprawdzane "${SPRAWDZANE}")
file(READ ${STRONA} strona)
foreach(plik strona.css strona.js)
  file(SHA256 ${KATALOG}/${plik} skrot)
  string(SUBSTRING ${skrot} 0 12 skrot)
  string(REPLACE "\"${plik}\"" "\"${plik}?v=${skrot}\"" strona "${strona}")
endforeach()
file(WRITE ${KATALOG}/index.html "${strona}")
set(RZYMSKIE_CYFRY_SKROTY "")
set(wszystkie "")
foreach(plik IN LISTS sprawdzane ITEMS index.html)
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
