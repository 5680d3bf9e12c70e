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
!define ERROR_ACCESS_DENIED 5
!define GW_OWNER 4
; The tray menu's Quit.
!define ID_APP_EXIT 57665
; How long a running Orvane is given to save its settings and end, polled.
!define QUIT_WAIT_MS 15000
!define QUIT_POLL_MS 250
; The hook library stays mapped into other programs for a moment after Orvane ends: a delete
; that fails is tried again for this long before the file is renamed aside.
!define LIBRARY_WAIT_MS 5000
!define LIBRARY "layoutwatch.dll"
; What a flag icon's name (Icons\<name>.ico) is made of.
!define ICON_NAME_CHARACTERS "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
!define LIBRARY_ASIDE "layoutwatch.dll.old"
; The screen-reader flag, and the value Orvane keeps beside its settings while the flag is on
; because Orvane switched it on.
!define SPI_SETSCREENREADER 0x0047
; SPIF_UPDATEINIFILE | SPIF_SENDCHANGE
!define SPIF_SAVE 3
!define SCREEN_READER_RECORD "ScreenReaderSwitchedOn"
; Exit codes of a silent run (an interactive one that the user cancelled ends with NSIS's own 2):
; 3  Orvane was still running after that time; nothing was changed.
; 4  the installer could not write a file of the program, its uninstaller or its shortcut; it
;    stopped there and did not register the installation.
; 5  the uninstaller could not remove a file of the program; the installation stays registered.
!define EXIT_ORVANE_RUNNING 3
!define EXIT_WRITE_FAILED 4
!define EXIT_REMOVE_FAILED 5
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

!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!include "${__FILEDIR__}/languages.nsh"

; 1 once this run asked the Orvane of the program folder (or of the folder an upgrade moves
; from) to quit.
Var OrvaneClosed
; 1 once the installation has started the Orvane it closed again.
Var OrvaneRestarted
; The path of a copy of Orvane in another folder (a portable one) that this run asked to quit;
; it is started again from there at the end.
Var OtherCopy
; The folder of the installation this one replaces when that is another folder; else empty.
Var OldFolder
; 1 once the program folder has been checked (DirectoryLeave, AcceptFolder).
Var FolderAccepted
; 1 once a file of the program could not be removed.
Var DeleteFailed

; Orvane holds its mutex for as long as it runs; $0 = 1 while it does, else 0. A mutex of that
; name that may not be opened (one of an elevated copy) is a running copy too, as Orvane itself
; sees it.
!macro DEFINE_IS_ORVANE_RUNNING prefix
Function ${prefix}IsOrvaneRunning
    Push $R0
    System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${RUNNING_MUTEX}") p .r0 ?e'
    Pop $R0
    ${If} $0 != 0
        System::Call 'kernel32::CloseHandle(p r0)'
        StrCpy $0 1
    ${ElseIf} $R0 == ${ERROR_ACCESS_DENIED}
        StrCpy $0 1
    ${EndIf}
    Pop $R0
FunctionEnd
!macroend

; Asks every running Orvane to quit exactly as its tray menu's Quit does: the command goes to its
; hidden main dialog (the one dialog of Orvane.exe without an owner), which then saves the
; settings and switches the screen-reader flag back. It is never killed: a killed Orvane saves
; nothing and leaves the flag on for the whole system. A copy in the program folder (or in the
; folder an upgrade moves from) sets $OrvaneClosed; one elsewhere is remembered in $OtherCopy,
; to be started again from its own path.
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
        ${GetFileName} $R2 $R3
        ${If} $R3 != "Orvane.exe"
            ${Continue}
        ${EndIf}
        System::Call 'user32::PostMessageW(p R0, i ${WM_COMMAND}, p ${ID_APP_EXIT}, p 0)'
        ${GetParent} $R2 $R3
        ${If} $R3 == $INSTDIR
        ${OrIf} $R3 == $OldFolder
            StrCpy $OrvaneClosed 1
        ${Else}
            StrCpy $OtherCopy $R2
        ${EndIf}
    ${Loop}
    Pop $R3
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd
!macroend

; Files of a running copy cannot be replaced. Asks a running Orvane to quit and waits a while
; for it to go: $0 = "" once it is gone. When it stays, a silent run gives up ($0 = "running");
; interactively the user is asked to quit it (Retry, which asks it again) or gives up (Cancel:
; $0 = "cancel").
!macro DEFINE_WAIT_FOR_ORVANE prefix
Function ${prefix}WaitForOrvane
    ${Do}
        Call ${prefix}IsOrvaneRunning
        ${If} $0 == 0
            StrCpy $0 ""
            Return
        ${EndIf}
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

; A copy of another folder that this run closed runs again, from its own path.
!macro DEFINE_RESTART_OTHER_COPY prefix
Function ${prefix}RestartOtherCopy
    ${If} $OtherCopy != ""
        Exec '"$OtherCopy"'
        StrCpy $OtherCopy ""
    ${EndIf}
FunctionEnd
!macroend

; Deletes the file $R9 of a program folder; $DeleteFailed = 1 when it stays. The hook library
; that other programs still have mapped is waited for a while, then renamed aside (a mapped file
; may be renamed, not deleted) and goes at the next installation or uninstallation.
!macro DEFINE_DELETE_PROGRAM_FILE prefix
Function ${prefix}DeleteProgramFile
    Push $R8
    Push $R7
    ClearErrors
    Delete $R9
    ${IfNot} ${Errors}
        Goto done
    ${EndIf}
    ${GetFileName} $R9 $R8
    ${If} $R8 != "${LIBRARY}"
        StrCpy $DeleteFailed 1
        Goto done
    ${EndIf}
    StrCpy $R7 0
    ${Do}
        Sleep ${QUIT_POLL_MS}
        IntOp $R7 $R7 + ${QUIT_POLL_MS}
        ClearErrors
        Delete $R9
        ${IfNot} ${Errors}
            Goto done
        ${EndIf}
    ${LoopUntil} $R7 >= ${LIBRARY_WAIT_MS}
    ${GetParent} $R9 $R8
    Delete "$R8\${LIBRARY_ASIDE}"
    ClearErrors
    Rename $R9 "$R8\${LIBRARY_ASIDE}"
    ${If} ${Errors}
        StrCpy $DeleteFailed 1
    ${EndIf}
    done:
    Pop $R7
    Pop $R8
FunctionEnd
!macroend

!macro DEFINE_ORVANE_FUNCTIONS prefix
!insertmacro DEFINE_IS_ORVANE_RUNNING "${prefix}"
!insertmacro DEFINE_ASK_ORVANE_TO_QUIT "${prefix}"
!insertmacro DEFINE_WAIT_FOR_ORVANE "${prefix}"
!insertmacro DEFINE_RESTART_OTHER_COPY "${prefix}"
!insertmacro DEFINE_DELETE_PROGRAM_FILE "${prefix}"
!macroend
!insertmacro DEFINE_ORVANE_FUNCTIONS ""
!insertmacro DEFINE_ORVANE_FUNCTIONS "un."

; Ends the run with `code`: a copy of another folder that it closed runs again first.
!macro STOP_WITH prefix code text
    Call ${prefix}RestartOtherCopy
    SetErrorLevel ${code}
    Abort "${text}"
!macroend

; A silent run that cannot go on ends with its exit code; an interactive one the user cancelled,
; with NSIS's own 2.
!macro STOP_WHILE_ORVANE_RUNS prefix
    ${If} $0 != ""
        Call ${prefix}RestartOtherCopy
        ${If} $0 == "running"
            SetErrorLevel ${EXIT_ORVANE_RUNNING}
        ${EndIf}
        Abort "$(Cancelled)"
    ${EndIf}
!macroend

; The file list that make-dist.sh generates names every file of the package once, as
; ${OrvaneFile} "<path in the program folder>"; installed, each is also recorded for the next
; upgrade. Once a file cannot be written, nothing more is changed.
!macro InstallFile path
    ${GetParent} "$INSTDIR\${path}" $R9
    CreateDirectory "$R9"
    ClearErrors
    File "/oname=$INSTDIR\${path}" "${STAGE}\${path}"
    ${If} ${Errors}
        DetailPrint "$(WriteFailed)"
        MessageBox MB_OK|MB_ICONSTOP "$(WriteFailed)$\r$\n$\r$\n$INSTDIR\${path}" /SD IDOK
        !insertmacro STOP_WITH "" ${EXIT_WRITE_FAILED} "$INSTDIR\${path}"
    ${EndIf}
    WriteRegStr HKCU "${FILES_KEY}" "${path}" ""
!macroend
; Sets $3 = 1 when the recorded name $2 is `path`.
!macro MatchName path
    StrCmp $2 "${path}" 0 +2
    StrCpy $3 1
!macroend
!macro UninstallFile path
    StrCpy $R9 "$INSTDIR\${path}"
    Call un.DeleteProgramFile
!macroend

; Stops an installation that cannot write `what` (checked with the error flag).
!macro STOP_UNLESS_WRITTEN what
    ${If} ${Errors}
        DetailPrint "$(WriteFailed)"
        MessageBox MB_OK|MB_ICONSTOP "$(WriteFailed)$\r$\n$\r$\n${what}" /SD IDOK
        !insertmacro STOP_WITH "" ${EXIT_WRITE_FAILED} "${what}"
    ${EndIf}
!macroend

; A folder is taken as it is only when installing there cannot touch files of others: when it
; does not exist yet, is empty, is the folder of the installation or already holds Orvane.exe.
; Otherwise (a folder typed on the page or given with /D=, such as D:\Tools) the program goes
; into a folder Orvane inside it. Checked once, on leaving the page or in the section of a
; silent run, which shows no page.
Function AcceptFolder
    ${If} $FolderAccepted == 1
        Return
    ${EndIf}
    StrCpy $FolderAccepted 1
    ${DirState} "$INSTDIR" $0
    ${If} $0 != 1
        Return
    ${EndIf}
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 == $INSTDIR
    ${OrIf} ${FileExists} "$INSTDIR\Orvane.exe"
        Return
    ${EndIf}
    StrCpy $INSTDIR "$INSTDIR\${PRODUCT}"
FunctionEnd

Function DirectoryLeave
    StrCpy $FolderAccepted 0
    Call AcceptFolder
FunctionEnd

; Sets $3 = 1 when the recorded name $2 is one that a release of Orvane puts into the program
; folder: a file of this release or of the earlier installers, or a flag icon Icons\<name>.ico
; with a name of letters, digits, "-" and "_". Anything else may be a damaged or planted record
; naming the user's files: Windows drops a trailing dot or space, takes 8.3 short names and
; treats <, >, " as wildcards, so no pattern of forbidden characters is enough.
Function IsReleaseName
    StrCpy $3 0
    !define OrvaneFile "!insertmacro MatchName"
    !include "${FILE_LIST}"
    !include "${__FILEDIR__}/earlier-files.nsh"
    !undef OrvaneFile
    ${If} $3 == 1
        Return
    ${EndIf}
    StrCpy $4 $2 6
    StrCpy $5 $2 "" -4
    ${If} $4 != "Icons\"
    ${OrIf} $5 != ".ico"
        Return
    ${EndIf}
    StrCpy $4 $2 -4 6
    StrLen $5 $4
    ${If} $5 < 1
        Return
    ${EndIf}
    System::Call 'shlwapi::StrSpnW(w r4, w "${ICON_NAME_CHARACTERS}") i .r6'
    ${If} $6 == $5
        StrCpy $3 1
    ${EndIf}
FunctionEnd

; Deletes the recorded name $2 from the folder $R8 when it is a release's.
Function RemoveRecordedFile
    Call IsReleaseName
    ${If} $3 == 1
        StrCpy $R9 "$R8\$2"
        Call DeleteProgramFile
    ${EndIf}
FunctionEnd
!macro RemoveEarlierFile path
    StrCpy $2 "${path}"
    Call RemoveRecordedFile
!macroend

; An upgrade: the files the installed version put there and this one does not ship go, the ones
; the user added stay. Every installation lists its files as the value names of FILES_KEY; one
; made by an installer from before that list has its uninstall entry but no list, and had the
; files of earlier-files.nsh. An installation in another folder ($OldFolder) goes as a whole:
; its files, its uninstaller and its folder once empty (the start-with-Windows entry follows the
; program at the end of the section).
Function RemoveInstalledFiles
    ReadRegStr $R8 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R8 == ""
        DeleteRegKey HKCU "${FILES_KEY}"
        Return
    ${EndIf}
    Delete "$R8\${LIBRARY_ASIDE}"
    ClearErrors
    EnumRegValue $2 HKCU "${FILES_KEY}" 0
    ${If} ${Errors}
        !define OrvaneFile "!insertmacro RemoveEarlierFile"
        !include "${__FILEDIR__}/earlier-files.nsh"
        !undef OrvaneFile
    ${Else}
        StrCpy $1 0
        ${Do}
            EnumRegValue $2 HKCU "${FILES_KEY}" $1
            ${If} $2 == ""
                ${Break}
            ${EndIf}
            IntOp $1 $1 + 1
            Call RemoveRecordedFile
        ${Loop}
    ${EndIf}
    DeleteRegKey HKCU "${FILES_KEY}"
    ${If} $OldFolder != ""
        Delete "$OldFolder\Uninstall.exe"
        RMDir "$OldFolder\Icons"
        RMDir "$OldFolder"
    ${EndIf}
FunctionEnd

; The finish page's "Run Orvane": the Orvane that the installation closed runs again already.
Function RunOrvane
    ${If} $OrvaneRestarted != 1
        Exec '"$INSTDIR\Orvane.exe"'
    ${EndIf}
FunctionEnd

; Orvane writes its own quoted path as its start-with-Windows entry; older versions wrote it
; unquoted. $0 = 1 when the entry names Orvane.exe in `folder`.
!macro IS_RUN_VALUE_OF folder
    StrCpy $0 0
    ReadRegStr $1 HKCU "${RUN_KEY}" "Orvane"
    ${If} $1 == '"${folder}\Orvane.exe"'
    ${OrIf} $1 == "${folder}\Orvane.exe"
        StrCpy $0 1
    ${EndIf}
!macroend

Section "Orvane"
    Call AcceptFolder
    ReadRegStr $OldFolder HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $OldFolder == $INSTDIR
        StrCpy $OldFolder ""
    ${EndIf}
    Call WaitForOrvane
    !insertmacro STOP_WHILE_ORVANE_RUNS ""

    Call RemoveInstalledFiles
    SetOutPath "$INSTDIR"
    SetOverwrite try
    !define OrvaneFile "!insertmacro InstallFile"
    !include "${FILE_LIST}"
    !undef OrvaneFile
    ClearErrors
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    !insertmacro STOP_UNLESS_WRITTEN "$INSTDIR\Uninstall.exe"

    SetShellVarContext current
    ClearErrors
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Orvane.exe" "" "$INSTDIR\Orvane.exe" 0 \
        SW_SHOWNORMAL "" "$(ShortcutComment)"
    !insertmacro STOP_UNLESS_WRITTEN "$SMPROGRAMS\${PRODUCT}.lnk"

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

    ; The copy that started with Windows from the folder of the replaced installation starts from
    ; here now: left as it was, it would start nothing (or a stale copy) at the next logon.
    ${If} $OldFolder != ""
        !insertmacro IS_RUN_VALUE_OF "$OldFolder"
        ${If} $0 == 1
            WriteRegStr HKCU "${RUN_KEY}" "Orvane" '"$INSTDIR\Orvane.exe"'
        ${EndIf}
    ${EndIf}

    ; The Orvane this installation closed comes back, whatever the finish page's "Run" box says;
    ; a copy of another folder that it closed comes back from there.
    ${If} $OrvaneClosed == 1
        Exec '"$INSTDIR\Orvane.exe"'
        StrCpy $OrvaneRestarted 1
    ${EndIf}
    Call RestartOtherCopy
SectionEnd

Section "Uninstall"
    Call un.WaitForOrvane
    !insertmacro STOP_WHILE_ORVANE_RUNS "un."

    ; A screen-reader flag that Orvane switched on and could not give back (it ended abnormally)
    ; would stay on for good: Orvane records it beside its settings while it holds it.
    ReadRegDWORD $1 HKCU "${SETTINGS_KEY}" "${SCREEN_READER_RECORD}"
    ${If} $1 == 1
        System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENREADER}, i 0, p 0, i ${SPIF_SAVE})'
    ${EndIf}
    DeleteRegValue HKCU "${SETTINGS_KEY}" "${SCREEN_READER_RECORD}"

    ; Every file of the program or none: one that cannot go keeps the installation registered,
    ; with its uninstaller, for another try.
    StrCpy $DeleteFailed 0
    Delete "$INSTDIR\${LIBRARY_ASIDE}"
    !define OrvaneFile "!insertmacro UninstallFile"
    !include "${FILE_LIST}"
    !undef OrvaneFile
    ${If} $DeleteFailed == 1
        DetailPrint "$(RemoveFailed)"
        MessageBox MB_OK|MB_ICONSTOP "$(RemoveFailed)" /SD IDOK
        !insertmacro STOP_WITH "un." ${EXIT_REMOVE_FAILED} "$(RemoveFailed)"
    ${EndIf}
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR\Icons"

    SetShellVarContext current
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"

    ; A value naming another copy (a portable one in another folder) belongs to that copy and
    ; stays.
    !insertmacro IS_RUN_VALUE_OF "$INSTDIR"
    StrCpy $2 $0
    ${If} $2 == 1
        DeleteRegValue HKCU "${RUN_KEY}" "Orvane"
    ${EndIf}

    ; The settings outlive a reinstallation unless the user says otherwise; a silent run keeps
    ; them. An Orvane.ini beside the program holds them too (portable mode).
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "$(RemoveSettings)" /SD IDNO IDNO keep_settings
        DeleteRegKey HKCU "${SETTINGS_KEY}"
        DeleteRegKey /ifempty HKCU "${SETTINGS_VENDOR_KEY}"
        Delete "$INSTDIR\Orvane.ini"
        Goto settings_done
    keep_settings:
        ; Kept settings say that the first start is over, and that start is what turns
        ; start-with-Windows on: without "First" the next installation starts with Windows again
        ; as this one did. Left as it is when the user had turned it off.
        ${If} $2 == 1
            DeleteRegValue HKCU "${SETTINGS_KEY}" "First"
        ${EndIf}
    settings_done:

    ; Only when empty: files the user put there stay. No folder in use as the current one can go.
    SetOutPath "$TEMP"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Call un.RestartOtherCopy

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
    Delete "$INSTDIR\${LIBRARY_ASIDE}"
    SetOutPath "$TEMP"
    RMDir "$INSTDIR"
    ; Itself, at the next start of Windows where the user may ask for that (as NSIS does with its
    ; own copy of the uninstaller), else whenever the temporary folder is cleaned up.
    Delete /REBOOTOK "$EXEPATH"
    Quit
FunctionEnd
