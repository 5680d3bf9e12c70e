; The installer's and uninstaller's own texts in French. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "French"

LangString OrvaneRunning ${LANG_FRENCH} "Orvane est toujours en cours d’exécution : il ne s’est pas fermé quand on le lui a demandé.$\r$\n$\r$\nQuittez-le : cliquez sur son icône dans la zone de notification et choisissez « Quitter ». S’il ne répond pas, arrêtez-le dans le Gestionnaire des tâches (Ctrl+Maj+Échap) : sélectionnez Orvane.exe et cliquez sur « Fin de tâche ». Cliquez ensuite sur « Réessayer »."
LangString Cancelled ${LANG_FRENCH} "Annulé : Orvane est toujours en cours d’exécution."
LangString WriteFailed ${LANG_FRENCH} "Impossible d’installer Orvane : un fichier n’a pas pu être écrit. Fermez les programmes qui l’utilisent et relancez l’installation."
LangString RemoveFailed ${LANG_FRENCH} "Impossible de supprimer complètement Orvane : un fichier du programme n’a pas pu être supprimé. Fermez les programmes qui l’utilisent et relancez la désinstallation."
LangString RemoveSettings ${LANG_FRENCH} "Supprimer aussi vos paramètres d’Orvane ?$\r$\n$\r$\nChoisissez « Non » pour les conserver en vue d’une installation ultérieure."
LangString ShortcutComment ${LANG_FRENCH} "Orvane - indicateur de disposition de clavier"
