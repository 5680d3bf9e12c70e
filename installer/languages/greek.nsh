; The installer's and uninstaller's own texts in Greek. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "Greek"

LangString OrvaneRunning ${LANG_GREEK} "Το Orvane εκτελείται ακόμη: δεν τερματίστηκε όταν του ζητήθηκε.$\r$\n$\r$\nΤερματίστε το: κάντε κλικ στο εικονίδιό του στην περιοχή ειδοποιήσεων και επιλέξτε «Έξοδος». Στη συνέχεια κάντε κλικ στο «Επανάληψη»."
LangString Cancelled ${LANG_GREEK} "Ακυρώθηκε: το Orvane εκτελείται ακόμη."
LangString RemoveSettings ${LANG_GREEK} "Να καταργηθούν και οι ρυθμίσεις του Orvane;$\r$\n$\r$\nΕπιλέξτε «Όχι» για να τις διατηρήσετε για μια μεταγενέστερη εγκατάσταση."
LangString ShortcutComment ${LANG_GREEK} "Orvane - ένδειξη διάταξης πληκτρολογίου"
