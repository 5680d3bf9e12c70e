; The installer's and uninstaller's own texts in Spanish. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "SpanishInternational"

LangString OrvaneRunning ${LANG_SPANISHINTERNATIONAL} "Orvane sigue en ejecución: no se cerró cuando se le pidió.$\r$\n$\r$\nCiérrelo: haga clic en su icono del área de notificación y elija «Salir». Si no responde, finalícelo en el Administrador de tareas (Ctrl+Mayús+Esc): seleccione Orvane.exe y haga clic en «Finalizar tarea». Después haga clic en «Reintentar»."
LangString Cancelled ${LANG_SPANISHINTERNATIONAL} "Cancelado: Orvane sigue en ejecución."
LangString WriteFailed ${LANG_SPANISHINTERNATIONAL} "No se pudo instalar Orvane: no se pudo escribir un archivo. Cierre los programas que lo usan y vuelva a ejecutar el instalador."
LangString RemoveFailed ${LANG_SPANISHINTERNATIONAL} "No se pudo quitar Orvane por completo: no se pudo eliminar un archivo del programa. Cierre los programas que lo usan y vuelva a ejecutar el desinstalador."
LangString RemoveSettings ${LANG_SPANISHINTERNATIONAL} "¿Quitar también la configuración de Orvane?$\r$\n$\r$\nElija «No» para conservarla para una instalación posterior."
LangString ShortcutComment ${LANG_SPANISHINTERNATIONAL} "Orvane - indicador de distribución de teclado"
