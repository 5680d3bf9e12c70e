; The per-user installer of Orvane, built by packaging/make-dist.sh with Debian's makensis.
; It needs no administrator rights: the program, its Start menu entry and its uninstall entry all
; live in the current user's profile and registry hive.
;
; Defined on the makensis command line:
;   VERSION    such as 1.0.0
;   STAGE      the folder with the package's files (the same as in the zip)
;   FILE_LIST  a generated include naming every file of STAGE (see the OrvaneFile macros)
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
!define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
!define GW_OWNER 4
; The tray menu's Quit.
!define ID_APP_EXIT 57665
; How long a running Orvane is given to save its settings and end, polled.
!define QUIT_WAIT_MS 15000
!define QUIT_POLL_MS 250
; The exit code of a silent run that found Orvane still running after that time.
!define EXIT_ORVANE_RUNNING 3
!define FILES_KEY "${UNINSTALL_KEY}\Files"
; The switch that makes a copy of the uninstaller remove the one that ran in place (un.onInit).
!define REMOVE_AFTER "/REMOVE-AFTER="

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
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunOrvane
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!include "${__FILEDIR__}/languages.nsh"

; 1 once this run found Orvane running and asked it to quit.
Var OrvaneClosed
; 1 once the installation has started the Orvane it closed again.
Var OrvaneRestarted

; Orvane holds its mutex for as long as it runs; $0 = 1 while it does, else 0.
!macro DEFINE_IS_ORVANE_RUNNING prefix
Function ${prefix}IsOrvaneRunning
    System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${RUNNING_MUTEX}") p .r0'
    ${If} $0 == 0
        Return
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    StrCpy $0 1
FunctionEnd
!macroend

; Asks every running Orvane to quit exactly as its tray menu's Quit does: the command goes to its
; hidden main dialog (the one dialog of Orvane.exe without an owner), which then saves the
; settings and switches the screen-reader flag back. It is never killed: a killed Orvane saves
; nothing and leaves the flag on for the whole system.
!macro DEFINE_ASK_ORVANE_TO_QUIT prefix
Function ${prefix}AskOrvaneToQuit
    Push $R0
    Push $R1
    Push $R2
    Push $R3
    StrCpy $R0 0
    ${Do}
        System::Call 'user32::FindWindowExW(p 0, p R0, w "#32770", p 0) p .R0'
        ${If} $R0 == 0
            ${Break}
        ${EndIf}
        System::Call 'user32::GetWindow(p R0, i ${GW_OWNER}) p .R1'
        ${If} $R1 != 0
            ${Continue}
        ${EndIf}
        System::Call 'user32::GetWindowThreadProcessId(p R0, *i 0 R1)'
        System::Call 'kernel32::OpenProcess(i ${PROCESS_QUERY_LIMITED_INFORMATION}, i 0, i R1) p .R1'
        ${If} $R1 == 0
            ${Continue}
        ${EndIf}
        System::Call 'kernel32::QueryFullProcessImageNameW(p R1, i 0, w .R2, *i ${NSIS_MAX_STRLEN}) i .R3'
        System::Call 'kernel32::CloseHandle(p R1)'
        ${If} $R3 == 0
            ${Continue}
        ${EndIf}
        ${GetFileName} $R2 $R2
        ${If} $R2 == "Orvane.exe"
            System::Call 'user32::PostMessageW(p R0, i ${WM_COMMAND}, p ${ID_APP_EXIT}, p 0)'
        ${EndIf}
    ${Loop}
    Pop $R3
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd
!macroend

; Files of a running copy cannot be replaced. Asks a running Orvane to quit and waits a while
; for it to go: $0 = "" once it is gone, with $OrvaneClosed = 1 when it was running. When it
; stays, a silent run gives up ($0 = "running"); interactively the user is asked to quit it
; (Retry, which asks it again) or gives up (Cancel: $0 = "cancel").
!macro DEFINE_WAIT_FOR_ORVANE prefix
Function ${prefix}WaitForOrvane
    ${Do}
        Call ${prefix}IsOrvaneRunning
        ${If} $0 == 0
            StrCpy $0 ""
            Return
        ${EndIf}
        StrCpy $OrvaneClosed 1
        Call ${prefix}AskOrvaneToQuit
        StrCpy $1 0
        ${Do}
            Sleep ${QUIT_POLL_MS}
            IntOp $1 $1 + ${QUIT_POLL_MS}
            Call ${prefix}IsOrvaneRunning
            ${If} $0 == 0
            ${OrIf} $1 >= ${QUIT_WAIT_MS}
                ${Break}
            ${EndIf}
        ${Loop}
        ${If} $0 == 0
            StrCpy $0 ""
            Return
        ${EndIf}
        ${If} ${Silent}
            StrCpy $0 "running"
            Return
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(OrvaneRunning)" IDRETRY retry
        StrCpy $0 "cancel"
        Return
        retry:
    ${Loop}
FunctionEnd
!macroend

!macro DEFINE_ORVANE_FUNCTIONS prefix
!insertmacro DEFINE_IS_ORVANE_RUNNING "${prefix}"
!insertmacro DEFINE_ASK_ORVANE_TO_QUIT "${prefix}"
!insertmacro DEFINE_WAIT_FOR_ORVANE "${prefix}"
!macroend
!insertmacro DEFINE_ORVANE_FUNCTIONS ""
!insertmacro DEFINE_ORVANE_FUNCTIONS "un."

; A silent run that cannot go on ends with this exit code; an interactive one the user cancelled,
; with NSIS's own 2.
!macro STOP_WHILE_ORVANE_RUNS
    ${If} $0 != ""
        ${If} $0 == "running"
            SetErrorLevel ${EXIT_ORVANE_RUNNING}
        ${EndIf}
        Abort "$(Cancelled)"
    ${EndIf}
!macroend

; The file list that make-dist.sh generates names every file of the package once, as
; ${OrvaneFile} "<path in the program folder>"; installed, each is also recorded for the next
; upgrade.
!macro InstallFile path
    ${GetParent} "$INSTDIR\${path}" $R9
    CreateDirectory "$R9"
    File "/oname=$INSTDIR\${path}" "${STAGE}\${path}"
    WriteRegStr HKCU "${FILES_KEY}" "${path}" ""
!macroend
!macro RemoveFile path
    Delete "$INSTDIR\${path}"
!macroend

; An upgrade: the files the installed version put there and this one does not ship go, the ones
; the user added stay. Every installation lists its files as the value names of FILES_KEY; one
; made by an installer from before that list has its uninstall entry but no list, and had the
; files of earlier-files.nsh. The names mean something only in the folder of that installation:
; installed elsewhere, nothing is removed.
Function RemoveInstalledFiles
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 != $INSTDIR
        DeleteRegKey HKCU "${FILES_KEY}"
        Return
    ${EndIf}
    ClearErrors
    EnumRegValue $2 HKCU "${FILES_KEY}" 0
    ${If} ${Errors}
        !define OrvaneFile "!insertmacro RemoveFile"
        !include "${__FILEDIR__}/earlier-files.nsh"
        !undef OrvaneFile
        Return
    ${EndIf}
    StrCpy $1 0
    ${Do}
        EnumRegValue $2 HKCU "${FILES_KEY}" $1
        ${If} $2 == ""
            ${Break}
        ${EndIf}
        IntOp $1 $1 + 1
        ; Names of files inside the program folder only, and no patterns: Delete takes * and ?
        ; as wildcards (a recorded "*.ini" would take the user's Orvane.ini).
        System::Call 'shlwapi::StrStrW(w r2, w "..") p .r3'
        System::Call 'shlwapi::StrPBrkW(w r2, w ":*?") p .r4'
        StrCpy $5 $2 1
        ${If} $3 == 0
        ${AndIf} $4 == 0
        ${AndIf} $5 != "\"
            Delete "$INSTDIR\$2"
        ${EndIf}
    ${Loop}
    DeleteRegKey HKCU "${FILES_KEY}"
FunctionEnd

; The finish page's "Run Orvane": the Orvane that the installation closed runs again already.
Function RunOrvane
    ${If} $OrvaneRestarted != 1
        Exec '"$INSTDIR\Orvane.exe"'
    ${EndIf}
FunctionEnd

Section "Orvane"
    Call WaitForOrvane
    !insertmacro STOP_WHILE_ORVANE_RUNS

    Call RemoveInstalledFiles
    SetOutPath "$INSTDIR"
    !define OrvaneFile "!insertmacro InstallFile"
    !include "${FILE_LIST}"
    !undef OrvaneFile
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    SetShellVarContext current
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Orvane.exe" "" "$INSTDIR\Orvane.exe" 0 \
        SW_SHOWNORMAL "" "$(ShortcutComment)"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "the Orvane developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Orvane.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    ; Run in place (_?=), the uninstaller itself does the work, and its caller gets its exit code.
    ; Without it, the uninstaller starts a copy of itself in the temporary folder and ends at once
    ; with 0, before the copy knows whether Orvane quit.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S _?=$INSTDIR'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $1

    ; The Orvane this installation closed comes back, whatever the finish page's "Run" box says.
    ${If} $OrvaneClosed == 1
        Exec '"$INSTDIR\Orvane.exe"'
        StrCpy $OrvaneRestarted 1
    ${EndIf}
SectionEnd

Section "Uninstall"
    Call un.WaitForOrvane
    !insertmacro STOP_WHILE_ORVANE_RUNS

    !define OrvaneFile "!insertmacro RemoveFile"
    !include "${FILE_LIST}"
    !undef OrvaneFile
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

    ; Only when empty: files the user put there stay. No folder in use as the current one can go.
    SetOutPath "$TEMP"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"

    ; Run in place (as the quiet uninstall command runs it), the uninstaller is Uninstall.exe
    ; itself, which cannot go while it runs: a copy in the temporary folder removes it and the
    ; emptied program folder once this run has ended.
    ${If} ${FileExists} "$INSTDIR\Uninstall.exe"
        GetTempFileName $1
        CopyFiles /SILENT "$EXEPATH" "$1"
        System::Call 'kernel32::GetCurrentProcessId() i .r2'
        Exec '"$1" ${REMOVE_AFTER}$2 _?=$INSTDIR'
    ${EndIf}
SectionEnd

; The copy that an uninstallation run in place leaves behind (above) does only this: it waits for
; that run, whose process id it is given, to end, and removes Uninstall.exe and the program
; folder when nothing else is left in it.
Function un.onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "${REMOVE_AFTER}" $1
    ${If} ${Errors}
        Return
    ${EndIf}
    System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r1) p .r2'
    ${If} $2 != 0
        System::Call 'kernel32::WaitForSingleObject(p r2, i -1)'
        System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
    ; The file of a process that has just ended may stay in use for a moment.
    StrCpy $3 0
    ${Do}
        Delete "$INSTDIR\Uninstall.exe"
        ${IfNot} ${FileExists} "$INSTDIR\Uninstall.exe"
        ${OrIf} $3 >= ${QUIT_WAIT_MS}
            ${Break}
        ${EndIf}
        Sleep ${QUIT_POLL_MS}
        IntOp $3 $3 + ${QUIT_POLL_MS}
    ${Loop}
    SetOutPath "$TEMP"
    RMDir "$INSTDIR"
    ; Itself, at the next start of Windows where the user may ask for that (as NSIS does with its
    ; own copy of the uninstaller), else whenever the temporary folder is cleaned up.
    Delete /REBOOTOK "$EXEPATH"
    Quit
FunctionEnd
