; The installer's and uninstaller's own texts in Greek. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "Greek"

LangString OrvaneRunning ${LANG_GREEK} "Το Orvane εκτελείται ακόμη: δεν τερματίστηκε όταν του ζητήθηκε.$\r$\n$\r$\nΤερματίστε το: κάντε κλικ στο εικονίδιό του στην περιοχή ειδοποιήσεων και επιλέξτε «Έξοδος». Αν δεν αποκρίνεται, τερματίστε το από τη Διαχείριση εργασιών (Ctrl+Shift+Esc): επιλέξτε το Orvane.exe και κάντε κλικ στο «Τέλος εργασίας». Στη συνέχεια κάντε κλικ στο «Επανάληψη»."
LangString Cancelled ${LANG_GREEK} "Ακυρώθηκε: το Orvane εκτελείται ακόμη."
LangString WriteFailed ${LANG_GREEK} "Δεν ήταν δυνατή η εγκατάσταση του Orvane: δεν ήταν δυνατή η εγγραφή ενός αρχείου. Κλείστε τα προγράμματα που το χρησιμοποιούν και εκτελέστε ξανά την εγκατάσταση."
LangString RemoveFailed ${LANG_GREEK} "Δεν ήταν δυνατή η πλήρης κατάργηση του Orvane: δεν ήταν δυνατή η διαγραφή ενός αρχείου του προγράμματος. Κλείστε τα προγράμματα που το χρησιμοποιούν και εκτελέστε ξανά την κατάργηση εγκατάστασης."
LangString RemoveSettings ${LANG_GREEK} "Να καταργηθούν και οι ρυθμίσεις του Orvane;$\r$\n$\r$\nΕπιλέξτε «Όχι» για να τις διατηρήσετε για μια μεταγενέστερη εγκατάσταση."
LangString ShortcutComment ${LANG_GREEK} "Orvane - ένδειξη διάταξης πληκτρολογίου"
