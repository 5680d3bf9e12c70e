; The installer's and uninstaller's own texts in German. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "German"

LangString OrvaneRunning ${LANG_GERMAN} "Orvane wird noch ausgeführt: Es wurde nicht wie angefordert beendet.$\r$\n$\r$\nBitte beenden Sie es: Klicken Sie im Infobereich auf das Orvane-Symbol, und wählen Sie „Beenden“. Klicken Sie dann auf „Wiederholen“."
LangString Cancelled ${LANG_GERMAN} "Abgebrochen: Orvane wird noch ausgeführt."
LangString RemoveSettings ${LANG_GERMAN} "Auch Ihre Orvane-Einstellungen entfernen?$\r$\n$\r$\nWählen Sie „Nein“, um sie für eine spätere Installation zu behalten."
LangString ShortcutComment ${LANG_GERMAN} "Orvane - Tastaturlayout-Anzeige"
