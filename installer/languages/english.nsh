; The installer's and uninstaller's own texts in English. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "English"

LangString OrvaneRunning ${LANG_ENGLISH} "Orvane is still running: it did not quit when asked.$\r$\n$\r$\nPlease quit it: click its icon in the notification area and choose Quit. Then click Retry."
LangString Cancelled ${LANG_ENGLISH} "Cancelled: Orvane is still running."
LangString RemoveSettings ${LANG_ENGLISH} "Remove your Orvane settings too?$\r$\n$\r$\nChoose No to keep them for a later installation."
LangString ShortcutComment ${LANG_ENGLISH} "Orvane keyboard layout indicator"
