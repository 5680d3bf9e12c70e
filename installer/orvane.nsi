; The per-user installer of Orvane, built by packaging/make-dist.sh with Debian's makensis.
; It needs no administrator rights: the program, its Start menu entry and its uninstall entry all
; live in the current user's profile and registry hive.
;
; Defined on the makensis command line:
;   VERSION    such as 1.0.0
;   STAGE      the folder with the package's files (the same as in the zip)
;   FILE_LIST  a generated include with one "Delete" per installed file, for the uninstaller
;   ICON       the program's icon
;   OUTFILE    the installer to write

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
; Zlib keeps the installer covered by NSIS's own licence alone.
SetCompressor /SOLID zlib
; Installed files get the time of installation, and the same inputs give the same installer.
SetDateSave off

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Orvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define SETTINGS_VENDOR_KEY "Software\Orvane Project"
!define SETTINGS_KEY "Software\Orvane Project\Orvane"
; Orvane holds this mutex for as long as it runs.
!define RUNNING_MUTEX "Local\{9FAF9D80-453E-4b98-A67B-1FD6776755EE}"
!define SYNCHRONIZE 0x00100000

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "the Orvane developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 the Orvane developers, MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Orvane.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

LangString OrvaneRunning ${LANG_ENGLISH} "Orvane is running.$\r$\n$\r$\nPlease quit it: click its icon in the notification area and choose Quit. Then click Retry."
LangString OrvaneRunning ${LANG_RUSSIAN} "Orvane запущен.$\r$\n$\r$\nЗавершите его: щёлкните его значок в области уведомлений и выберите «Выход». Затем нажмите «Повтор»."
LangString Cancelled ${LANG_ENGLISH} "Cancelled: Orvane is still running."
LangString Cancelled ${LANG_RUSSIAN} "Отменено: Orvane ещё запущен."
LangString RemoveSettings ${LANG_ENGLISH} "Remove your Orvane settings too?$\r$\n$\r$\nChoose No to keep them for a later installation."
LangString RemoveSettings ${LANG_RUSSIAN} "Удалить и настройки Orvane?$\r$\n$\r$\nВыберите «Нет», чтобы сохранить их для следующей установки."

; Waits until Orvane has been quit; the user quits it, it is never killed: a killed Orvane saves
; no settings and leaves the system's screen-reader flag switched on. Interactively the user is
; asked to quit it (Retry) or gives up (Cancel: $0 = "cancel"); a silent run waits for as long as
; it takes. $0 = "" once Orvane is gone.
!macro DEFINE_WAIT_FOR_ORVANE prefix
Function ${prefix}WaitForOrvane
    ${Do}
        System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${RUNNING_MUTEX}") p .r0'
        ${If} $0 == 0
            StrCpy $0 ""
            Return
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r0)'
        ${If} ${Silent}
            Sleep 500
        ${Else}
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(OrvaneRunning)" IDRETRY retry
            StrCpy $0 "cancel"
            Return
            retry:
        ${EndIf}
    ${Loop}
FunctionEnd
!macroend
!insertmacro DEFINE_WAIT_FOR_ORVANE ""
!insertmacro DEFINE_WAIT_FOR_ORVANE "un."

Section "Orvane"
    ; Files of a running copy cannot be replaced.
    Call WaitForOrvane
    ${If} $0 == "cancel"
        Abort "$(Cancelled)"
    ${EndIf}

    SetOutPath "$INSTDIR"
    File "${STAGE}\Orvane.exe"
    File "${STAGE}\layoutwatch.dll"
    File "${STAGE}\README.txt"
    File "${STAGE}\LICENSE.txt"
    File "${STAGE}\THIRD-PARTY-NOTICES.txt"
    SetOutPath "$INSTDIR\Icons"
    File "${STAGE}\Icons\*.*"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    SetShellVarContext current
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Orvane.exe" "" "$INSTDIR\Orvane.exe" 0 \
        SW_SHOWNORMAL "" "${PRODUCT} keyboard layout indicator"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "the Orvane developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Orvane.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

Section "Uninstall"
    Call un.WaitForOrvane
    ${If} $0 == "cancel"
        Abort "$(Cancelled)"
    ${EndIf}

    !include "${FILE_LIST}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR\Icons"

    SetShellVarContext current
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"

    ; Orvane writes its own quoted path there. A value naming another copy (a portable one in
    ; another folder) belongs to that copy and stays.
    ReadRegStr $1 HKCU "${RUN_KEY}" "Orvane"
    ${If} $1 == '"$INSTDIR\Orvane.exe"'
    ${OrIf} $1 == "$INSTDIR\Orvane.exe"
        DeleteRegValue HKCU "${RUN_KEY}" "Orvane"
    ${EndIf}

    ; The settings outlive a reinstallation unless the user says otherwise; a silent run keeps
    ; them. An Orvane.ini beside the program holds them too (portable mode).
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "$(RemoveSettings)" /SD IDNO IDNO keep_settings
        DeleteRegKey HKCU "${SETTINGS_KEY}"
        DeleteRegKey /ifempty HKCU "${SETTINGS_VENDOR_KEY}"
        Delete "$INSTDIR\Orvane.ini"
    keep_settings:

    ; Only when empty: files the user put there stay.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
