; The installer's and uninstaller's own texts in French. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "French"

LangString OrvaneRunning ${LANG_FRENCH} "Orvane est toujours en cours d’exécution : il ne s’est pas fermé quand on le lui a demandé.$\r$\n$\r$\nQuittez-le : cliquez sur son icône dans la zone de notification et choisissez « Quitter ». Cliquez ensuite sur « Réessayer »."
LangString Cancelled ${LANG_FRENCH} "Annulé : Orvane est toujours en cours d’exécution."
LangString RemoveSettings ${LANG_FRENCH} "Supprimer aussi vos paramètres d’Orvane ?$\r$\n$\r$\nChoisissez « Non » pour les conserver en vue d’une installation ultérieure."
LangString ShortcutComment ${LANG_FRENCH} "Orvane - indicateur de disposition de clavier"
