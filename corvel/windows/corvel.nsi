; The Windows installer of Corvel: a per-user install that needs no elevation, a Start-menu entry and an
; uninstaller that removes exactly the files it installed (never the user's settings or the game's files).
;
; makensis -DVERSION=0.8.1 -DFILES=<folder of install-files.nsh and uninstall-files.nsh> -DOUTFILE=<setup.exe>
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

!define APP_NAME "Corvel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvel"
!define APP_KEY "Software\Corvel"
; How long the installer waits for the running Corvel to finish its writes and end.
!define WAIT_MILLISECONDS 60000

Name "${APP_NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Corvel"
InstallDirRegKey HKCU "${APP_KEY}" "InstallDir"
BrandingText "${APP_NAME} ${VERSION}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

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
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/RESTART" $1
    ${IfNot} ${Errors}
        Exec '"$INSTDIR\corvel.exe"'
    ${EndIf}
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\Corvel.lnk"
    !include "${FILES}\uninstall-files.nsh"
    Delete "$INSTDIR\uninstall.exe"
    ; Only when empty: anything the user put there stays.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "${APP_KEY}"
SectionEnd
