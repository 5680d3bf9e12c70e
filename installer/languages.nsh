; The languages of the installer and the uninstaller, one file each in languages\, in the order
; in which they are offered; the first is the one used when none matches the user's language.
; A language is added with its file and one line here; every file defines the same LangStrings.
!include "${__FILEDIR__}/languages/english.nsh"
!include "${__FILEDIR__}/languages/russian.nsh"
!include "${__FILEDIR__}/languages/ukrainian.nsh"
!include "${__FILEDIR__}/languages/german.nsh"
!include "${__FILEDIR__}/languages/french.nsh"
!include "${__FILEDIR__}/languages/spanish.nsh"
!include "${__FILEDIR__}/languages/portuguese_brazil.nsh"
!include "${__FILEDIR__}/languages/polish.nsh"
!include "${__FILEDIR__}/languages/turkish.nsh"
!include "${__FILEDIR__}/languages/greek.nsh"
!include "${__FILEDIR__}/languages/japanese.nsh"
!include "${__FILEDIR__}/languages/chinese_simplified.nsh"
!include "${__FILEDIR__}/languages/korean.nsh"
