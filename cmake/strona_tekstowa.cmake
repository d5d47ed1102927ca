# A manual page as plain text for Windows: rendered by groff, in UTF-8 with a
# byte order mark and CR LF line ends, as Notepad reads it best.
#   cmake -DGROFF=... -DSTRONA=page.1 -DTEKST=page.txt -P strona_tekstowa.cmake
execute_process(COMMAND ${GROFF} -k -Tutf8 -man -P-cbou -rLL=78n ${STRONA}
                OUTPUT_VARIABLE tekst COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" "\r\n" tekst "${tekst}")
string(ASCII 239 187 191 bom)
file(WRITE ${TEKST} "${bom}${tekst}")
