; The languages of the installer and the uninstaller, one file each in languages\, in the order
; in which they are offered; the first is the one used when none matches the user's language.
; A language is added with its file and one line here; every file defines the same LangStrings.
!include "${__FILEDIR__}/languages/english.nsh"
!include "${__FILEDIR__}/languages/russian.nsh"
