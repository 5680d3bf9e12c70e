; The installer's and uninstaller's own texts in German. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "German"

LangString OrvaneRunning ${LANG_GERMAN} "Orvane wird noch ausgeführt: Es wurde nicht wie angefordert beendet.$\r$\n$\r$\nBitte beenden Sie es: Klicken Sie im Infobereich auf das Orvane-Symbol, und wählen Sie „Beenden“. Reagiert es nicht, beenden Sie es im Task-Manager (Strg+Umschalt+Esc): Wählen Sie Orvane.exe, und klicken Sie auf „Task beenden“. Klicken Sie dann auf „Wiederholen“."
LangString Cancelled ${LANG_GERMAN} "Abgebrochen: Orvane wird noch ausgeführt."
LangString WriteFailed ${LANG_GERMAN} "Orvane konnte nicht installiert werden: Eine Datei konnte nicht geschrieben werden. Schließen Sie die Programme, die sie verwenden, und starten Sie die Installation erneut."
LangString RemoveFailed ${LANG_GERMAN} "Orvane konnte nicht vollständig entfernt werden: Eine Datei des Programms konnte nicht gelöscht werden. Schließen Sie die Programme, die sie verwenden, und starten Sie die Deinstallation erneut."
LangString RemoveSettings ${LANG_GERMAN} "Auch Ihre Orvane-Einstellungen entfernen?$\r$\n$\r$\nWählen Sie „Nein“, um sie für eine spätere Installation zu behalten."
LangString ShortcutComment ${LANG_GERMAN} "Orvane - Tastaturlayout-Anzeige"
