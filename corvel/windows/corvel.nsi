; The Windows installer of Corvel: a per-user install that needs no elevation, a Start-menu entry and an
; uninstaller that removes exactly the files it installed (never the user's settings or the game's files).
;
; makensis -DVERSION=0.8.1 -DFILES=<folder of install-files.nsh, uninstall-files.nsh and licenses-page.txt>
;          -DOUTFILE=<setup.exe> -DICON=<corvel.ico> -DABOUT_URL=<the project's page>
;          -DWIZARD_BITMAP=<the finish page's 164 x 314 picture>
;
; Switches: /S installs (or, for uninstall.exe, uninstalls) silently; /D=<folder> chooses the folder (last on the
; command line, as NSIS wants it). The updater adds /WAITPID=<process id>, so that no file is replaced before the
; running Corvel has ended, and /RESTART, so that the new Corvel starts once installed.

; A 64-bit installer for a 64-bit program (Wine without its 32-bit half runs it too).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"

!define APP_NAME "Corvel"
; The owner of the releases on the code host.
!define PUBLISHER "Corvel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvel"
!define APP_KEY "Software\Corvel"
; How long the installer waits for the running Corvel to finish its writes and end.
!define WAIT_MILLISECONDS 60000

Name "${APP_NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Corvel"
InstallDirRegKey HKCU "${APP_KEY}" "InstallDir"
BrandingText "${APP_NAME} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
; The components' licences are notices to read, not terms to accept: the page goes on with Next.
!define MUI_PAGE_HEADER_TEXT "Licences"
!define MUI_PAGE_HEADER_SUBTEXT "The components Corvel is built from, and their licences."
!define MUI_LICENSEPAGE_TEXT_TOP "Corvel includes these components, each under its own licence."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "The same texts are installed beside Corvel, in the licenses folder."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${FILES}\licenses-page.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\corvel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Run Corvel"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The installer's own properties, as Explorer shows them.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${APP_NAME} ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) the Corvel authors"

; The identity of the file named by $R1 in $R2 (volume serial number and file index), empty when it cannot be read:
; the same file under another drive letter, short name or link has the same identity.
!macro FILE_IDENTITY prefix
Function ${prefix}FileIdentity
    StrCpy $R2 ""
    ; No access asked, all sharing allowed, OPEN_EXISTING: even a running program's file opens.
    System::Call 'kernel32::CreateFileW(w R1, i 0, i 7, p 0, i 3, i 0, p 0) p .R4'
    ${If} $R4 P= -1
        Return
    ${EndIf}
    ; BY_HANDLE_FILE_INFORMATION: 52 bytes, the volume serial number at offset 28, the file index at 44 and 48.
    System::Alloc 52
    Pop $R5
    System::Call 'kernel32::GetFileInformationByHandle(p R4, p R5) i .R6'
    ${If} $R6 <> 0
        System::Call '*$R5(i, i, i, i, i, i, i, i .R7, i, i, i, i .R8, i .R9)'
        StrCpy $R2 "$R7:$R8:$R9"
    ${EndIf}
    System::Free $R5
    System::Call 'kernel32::CloseHandle(p R4)'
FunctionEnd
!macroend

; The process id of a running corvel.exe that is $INSTDIR's, in $R0; 0 when none runs. Corvel of another folder
; is not this install's business.
!macro FIND_RUNNING_CORVEL prefix
Function ${prefix}FindRunningCorvel
    StrCpy $R0 0
    StrCpy $R1 "$INSTDIR\corvel.exe"
    Call ${prefix}FileIdentity
    StrCpy $R3 $R2
    ${If} $R3 == ""
        Return
    ${EndIf}
    ; TH32CS_SNAPPROCESS
    System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .r1'
    ${If} $1 P= -1
        Return
    ${EndIf}
    ; PROCESSENTRY32W: 568 bytes, the process id at offset 8, the program's file name (260 characters) at 44.
    System::Alloc 568
    Pop $2
    System::Call '*$2(i 568)'
    System::Call 'kernel32::Process32FirstW(p r1, p r2) i .r3'
    ${DoWhile} $3 <> 0
        IntPtrOp $4 $2 + 44
        System::Call '*$4(&w260 .r5)'
        ${If} $5 == "corvel.exe"
            IntPtrOp $4 $2 + 8
            System::Call '*$4(i .r6)'
            ; PROCESS_QUERY_LIMITED_INFORMATION: enough to read the program's path.
            System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r6) p .r7'
            ${If} $7 P<> 0
                System::Call 'kernel32::QueryFullProcessImageNameW(p r7, i 0, w .R1, *i ${NSIS_MAX_STRLEN}) i .r9'
                System::Call 'kernel32::CloseHandle(p r7)'
                ${If} $9 <> 0
                    Call ${prefix}FileIdentity
                    ${If} $R2 == $R3
                        StrCpy $R0 $6
                        ${Break}
                    ${EndIf}
                ${EndIf}
            ${EndIf}
        ${EndIf}
        System::Call 'kernel32::Process32NextW(p r1, p r2) i .r3'
    ${Loop}
    System::Free $2
    System::Call 'kernel32::CloseHandle(p r1)'
FunctionEnd
!macroend
!insertmacro FILE_IDENTITY ""
!insertmacro FILE_IDENTITY "un."
!insertmacro FIND_RUNNING_CORVEL ""
!insertmacro FIND_RUNNING_CORVEL "un."

; Files of a running Corvel cannot be replaced or removed, and it may be writing the player's files: asks the user
; to close it and try again, or ends with error level 2 (at once when silent).
!macro REFUSE_WHILE_CORVEL_RUNS prefix action
Function ${prefix}RefuseWhileCorvelRuns
    ${Do}
        Call ${prefix}FindRunningCorvel
        ${If} $R0 = 0
            Return
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Corvel is running. Close it, then choose Retry to ${action}." \
            /SD IDCANCEL IDRETRY retry
        SetErrorLevel 2
        Quit
        retry:
    ${Loop}
FunctionEnd
!macroend
!insertmacro REFUSE_WHILE_CORVEL_RUNS "" "install"
!insertmacro REFUSE_WHILE_CORVEL_RUNS "un." "uninstall"

; Waits until the process named by /WAITPID= has ended; aborts when it is still running after the wait.
Function WaitForOldCorvel
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/WAITPID=" $1
    ${If} ${Errors}
    ${OrIf} $1 == ""
        Return
    ${EndIf}
    ; SYNCHRONIZE access: enough to wait on the process.
    System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i $1) p .r2'
    ${If} $2 P<> 0
        System::Call 'kernel32::WaitForSingleObject(p r2, i ${WAIT_MILLISECONDS}) i .r3'
        System::Call 'kernel32::CloseHandle(p r2)'
        ${If} $3 <> 0
            SetErrorLevel 2
            MessageBox MB_ICONSTOP "Corvel is still running. Close it and start the installer again." /SD IDOK
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

Section "Corvel"
    Call WaitForOldCorvel
    Call RefuseWhileCorvelRuns
    SetOutPath "$INSTDIR"
    !include "${FILES}\install-files.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Corvel.lnk" "$INSTDIR\corvel.exe"
    WriteRegStr HKCU "${APP_KEY}" "InstallDir" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\corvel.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${ABOUT_URL}"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as the list of installed programs reads it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/RESTART" $1
    ${IfNot} ${Errors}
        Exec '"$INSTDIR\corvel.exe"'
    ${EndIf}
SectionEnd

Section "Uninstall"
    Call un.RefuseWhileCorvelRuns
    Delete "$SMPROGRAMS\Corvel.lnk"
    !include "${FILES}\uninstall-files.nsh"
    Delete "$INSTDIR\uninstall.exe"
    ; Only when empty: anything the user put there stays.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "${APP_KEY}"
SectionEnd
