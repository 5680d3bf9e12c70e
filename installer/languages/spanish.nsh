; The installer's and uninstaller's own texts in Spanish. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "SpanishInternational"

LangString OrvaneRunning ${LANG_SPANISHINTERNATIONAL} "Orvane sigue en ejecución: no se cerró cuando se le pidió.$\r$\n$\r$\nCiérrelo: haga clic en su icono del área de notificación y elija «Salir». Después haga clic en «Reintentar»."
LangString Cancelled ${LANG_SPANISHINTERNATIONAL} "Cancelado: Orvane sigue en ejecución."
LangString RemoveSettings ${LANG_SPANISHINTERNATIONAL} "¿Quitar también la configuración de Orvane?$\r$\n$\r$\nElija «No» para conservarla para una instalación posterior."
LangString ShortcutComment ${LANG_SPANISHINTERNATIONAL} "Orvane - indicador de distribución de teclado"
