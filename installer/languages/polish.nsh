; The installer's and uninstaller's own texts in Polish. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "Polish"

LangString OrvaneRunning ${LANG_POLISH} "Program Orvane nadal działa: nie zakończył działania na żądanie.$\r$\n$\r$\nZakończ go: kliknij jego ikonę w obszarze powiadomień i wybierz „Zakończ”. Jeśli nie odpowiada, zakończ go w Menedżerze zadań (Ctrl+Shift+Esc): zaznacz Orvane.exe i kliknij „Zakończ zadanie”. Następnie kliknij „Ponów próbę”."
LangString Cancelled ${LANG_POLISH} "Anulowano: program Orvane nadal działa."
LangString WriteFailed ${LANG_POLISH} "Nie można zainstalować programu Orvane: nie można zapisać pliku. Zamknij programy, które go używają, i uruchom instalator ponownie."
LangString RemoveFailed ${LANG_POLISH} "Nie można całkowicie usunąć programu Orvane: nie można usunąć pliku programu. Zamknij programy, które go używają, i uruchom dezinstalator ponownie."
LangString RemoveSettings ${LANG_POLISH} "Usunąć także ustawienia programu Orvane?$\r$\n$\r$\nWybierz „Nie”, aby zachować je na potrzeby późniejszej instalacji."
LangString ShortcutComment ${LANG_POLISH} "Orvane - wskaźnik układu klawiatury"
