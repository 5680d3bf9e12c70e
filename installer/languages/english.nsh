; The installer's and uninstaller's own texts in English. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "English"

LangString OrvaneRunning ${LANG_ENGLISH} "Orvane is still running: it did not quit when asked.$\r$\n$\r$\nPlease quit it: click its icon in the notification area and choose Quit. If it does not answer, end it in Task Manager (Ctrl+Shift+Esc): select Orvane.exe and click End task. Then click Retry."
LangString Cancelled ${LANG_ENGLISH} "Cancelled: Orvane is still running."
LangString WriteFailed ${LANG_ENGLISH} "Orvane could not be installed: a file could not be written. Close the programs that use it and run the installer again."
LangString RemoveFailed ${LANG_ENGLISH} "Orvane could not be removed completely: a file of the program could not be deleted. Close the programs that use it and run the uninstaller again."
LangString RemoveSettings ${LANG_ENGLISH} "Remove your Orvane settings too?$\r$\n$\r$\nChoose No to keep them for a later installation."
LangString ShortcutComment ${LANG_ENGLISH} "Orvane keyboard layout indicator"
