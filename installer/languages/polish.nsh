; The installer's and uninstaller's own texts in Polish. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "Polish"

LangString OrvaneRunning ${LANG_POLISH} "Program Orvane nadal działa: nie zakończył działania na żądanie.$\r$\n$\r$\nZakończ go: kliknij jego ikonę w obszarze powiadomień i wybierz „Zakończ”. Następnie kliknij „Ponów próbę”."
LangString Cancelled ${LANG_POLISH} "Anulowano: program Orvane nadal działa."
LangString RemoveSettings ${LANG_POLISH} "Usunąć także ustawienia programu Orvane?$\r$\n$\r$\nWybierz „Nie”, aby zachować je na potrzeby późniejszej instalacji."
LangString ShortcutComment ${LANG_POLISH} "Orvane - wskaźnik układu klawiatury"
