; The per-user installer of TQ Quilvex. scripts/package.py builds it with
;   makensis -DVERSION=<version text> -DVERSION4=<a.b.c.d> -DSTAGE=<folder> -DOUTFILE=<exe> quilvex.nsi
; where STAGE holds the files to install and files.nsh, which names the language files.
;
; No administrator rights are asked for: the program goes to %LOCALAPPDATA%\Programs\TQ Quilvex,
; the shortcut to the user's Start menu, the uninstall entry and the Run value to HKCU.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestSupportedOS all

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!ifndef VERSION | VERSION4 | STAGE | OUTFILE
  !error "VERSION, VERSION4, STAGE and OUTFILE must be defined (see scripts/package.py)"
!endif

!define PRODUCT "TQ Quilvex"
!define PUBLISHER "TQ Quilvex developers"
!define WEBSITE "https://www.quilvex.org/"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TQ Quilvex"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "TQ Quilvex"
; The command of the tray menu's Exit (TrayMenu::kCmdExit in ui/TrayMenu_win.h; the installer
; test checks that the two agree).
!define EXIT_COMMAND 0x7105
; How long a running copy is given to exit, in tenths of a second, before the user is told (or,
; in silent mode, the setup stops). /WAIT=<seconds> on the command line sets it.
!define EXIT_WAIT_INTERACTIVE 150
!define EXIT_WAIT_SILENT 1200

Name "${PRODUCT}"
Caption "${PRODUCT} ${VERSION} Setup"
UninstallCaption "${PRODUCT} ${VERSION} Uninstall"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An upgrade goes where the installed copy is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText " "
SpaceTexts none
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"

; --- Pages ---------------------------------------------------------------------------------

!define MUI_ICON "${STAGE}\app.ico"
!define MUI_UNICON "${STAGE}\app.ico"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "Setup will install ${PRODUCT} ${VERSION} for you alone; it needs no \
  administrator rights.$\r$\n$\r$\nIf ${PRODUCT} is running, Setup asks it to exit first, as its \
  Exit menu item does: if you have unsaved changes, it asks you whether to save them.$\r$\n$\r$\n\
  $_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES

; The last page: start the program now, and start it with Windows. The second box shows whether
; the Run value exists and writes or deletes it as the program's own menu item does.
!define MUI_FINISHPAGE_RUN ""
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT} now"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Start ${PRODUCT} with Windows"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION AutoRunChosen
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_NOREBOOTSUPPORT
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE FinishLeave
!insertmacro MUI_PAGE_FINISH

!define MUI_COMPONENTSPAGE_TEXT_TOP "${PRODUCT} will be removed. Your snippets and settings \
  (quilvex.ini) are kept unless you tick the box below."
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION4}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION4}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

; --- A running copy ------------------------------------------------------------------------
;
; The program is asked to exit exactly as its tray menu's Exit does: the command is posted to its
; main window, so unsaved edits get their question ("Save changes?") and the Run value is written
; as the user left it. It is never ended by force. While it waits for the user's answer it is
; not asked again (a second Exit would ask a second question).

Var Window      ; the program's main window, or 0
Var Pid         ; its process id
Var Process     ; a handle that waits for the process, or 0
Var AutoRunWasOn
Var ExitWait    ; in tenths of a second

!macro QUILVEX_RUNNING_FUNCTIONS un

; The main window of a running quilvex.exe: a top-level window of class TForm1 whose process
; runs an executable named quilvex.exe (other programs may use that class name too).
Function ${un}FindRunning
  StrCpy $Window 0
  StrCpy $Process 0
  ${Do}
    FindWindow $Window "TForm1" "" "" $Window
    ${If} $Window = 0
      Return
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p $Window, *i .r0) i'
    StrCpy $Pid $0
    ; PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE
    System::Call 'kernel32::OpenProcess(i 0x101000, i 0, i $Pid) p .r1'
    StrCpy $2 ""
    ${If} $1 P<> 0
      System::Call 'kernel32::QueryFullProcessImageNameW(p r1, i 0, w .r2, *i ${NSIS_MAX_STRLEN}) i'
    ${EndIf}
    ${GetFileName} "$2" $3
    ${If} $3 == "quilvex.exe"
      StrCpy $Process $1
      Return
    ${EndIf}
    ${If} $1 P<> 0
      System::Call 'kernel32::CloseHandle(p r1)'
    ${EndIf}
  ${Loop}
FunctionEnd

; $0 := 1 when a message box of the program is open (its question, or an error it reports).
Function ${un}BoxOpen
  StrCpy $0 0
  StrCpy $1 0
  ${Do}
    FindWindow $1 "#32770" "" "" $1
    ${If} $1 = 0
      Return
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p r1, *i .r2) i'
    System::Call 'user32::IsWindowVisible(p r1) i .r3'
    ${If} $2 = $Pid
    ${AndIf} $3 <> 0
      StrCpy $0 1
      Return
    ${EndIf}
  ${Loop}
FunctionEnd

; Asks every running copy to exit and waits for it to end. When a copy does not end (the user
; has not answered its question yet, or its save failed), the user is told and may retry; a
; cancel, and the end of the waiting time in silent mode, stop the setup.
Function ${un}CloseRunning
  ${Do}
    Call ${un}FindRunning
    ${If} $Window = 0
      Return
    ${EndIf}
    Call ${un}BoxOpen
    ${If} $0 = 0
      DetailPrint "Asking ${PRODUCT} to exit..."
      System::Call 'user32::PostMessageW(p $Window, i ${WM_COMMAND}, p ${EXIT_COMMAND}, p 0) i'
    ${EndIf}
    StrCpy $4 $ExitWait
    StrCpy $5 0
    ${Do}
      ${If} $Process P<> 0
        System::Call 'kernel32::WaitForSingleObject(p $Process, i 100) i .r6'
        ${If} $6 = 0
          StrCpy $5 1
        ${EndIf}
      ${Else}
        Sleep 100
        System::Call 'user32::IsWindow(p $Window) i .r6'
        ${If} $6 = 0
          Sleep 500
          StrCpy $5 1
        ${EndIf}
      ${EndIf}
      ${If} $5 = 1
        ${ExitDo}
      ${EndIf}
      IntOp $4 $4 - 1
      ${If} $4 <= 0
        ${ExitDo}
      ${EndIf}
    ${Loop}
    ${If} $Process P<> 0
      System::Call 'kernel32::CloseHandle(p $Process)'
    ${EndIf}
    ${If} $5 = 0
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is still running.$\r$\n$\r$\n\
        If it asks whether to save your changes, answer it, then choose Retry.$\r$\n\
        Cancel stops here and changes nothing." /SD IDCANCEL IDRETRY retry
      DetailPrint "${PRODUCT} did not exit; nothing was changed."
      SetErrorLevel 2
      Abort "${PRODUCT} is still running."
      retry:
    ${EndIf}
  ${Loop}
FunctionEnd

Function ${un}ReadOptions
  SetShellVarContext current
  ${If} ${Silent}
    StrCpy $ExitWait ${EXIT_WAIT_SILENT}
  ${Else}
    StrCpy $ExitWait ${EXIT_WAIT_INTERACTIVE}
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/WAIT=" $1
  ${IfNot} ${Errors}
    IntOp $ExitWait $1 * 10
  ${EndIf}
FunctionEnd

!macroend

!insertmacro QUILVEX_RUNNING_FUNCTIONS ""
!insertmacro QUILVEX_RUNNING_FUNCTIONS "un."

; --- Install -------------------------------------------------------------------------------

Function .onInit
  Call ReadOptions
FunctionEnd

Section "-Program"
  SetShellVarContext current
  Call CloseRunning

  SetOutPath "$INSTDIR"
  File "${STAGE}\quilvex.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  !include "${STAGE}\files.nsh"
  !insertmacro INSTALL_LANGUAGE_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quilvex.exe" "" "$INSTDIR\quilvex.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\quilvex.exe$\",0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Whether the Run value exists (its data and type do not count, as for the program).
Function ReadAutoRun
  StrCpy $AutoRunWasOn 0
  StrCpy $0 0
  ${Do}
    ClearErrors
    EnumRegValue $1 HKCU "${RUN_KEY}" $0
    ${If} ${Errors}
    ${OrIf} $1 == ""
      Return
    ${EndIf}
    ${If} $1 == "${RUN_VALUE}"
      StrCpy $AutoRunWasOn 1
      Return
    ${EndIf}
    IntOp $0 $0 + 1
  ${Loop}
FunctionEnd

Function FinishShow
  Call ReadAutoRun
  ${If} $AutoRunWasOn = 1
    SendMessage $mui.FinishPage.ShowReadme ${BM_SETCHECK} ${BST_CHECKED} 0
  ${EndIf}
FunctionEnd

; Runs before the page's own actions, so the program, when started, finds the Run value as the
; user chose it. Only a change is written: the value the user had is otherwise left as it is.
Function FinishLeave
  SendMessage $mui.FinishPage.ShowReadme ${BM_GETCHECK} 0 0 $0
  ${If} $0 = ${BST_CHECKED}
    ${If} $AutoRunWasOn = 0
      WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" "$\"$INSTDIR\quilvex.exe$\" /t"
    ${EndIf}
  ${ElseIf} $AutoRunWasOn = 1
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}
FunctionEnd

Function AutoRunChosen
  ; Done by FinishLeave.
FunctionEnd

Function StartProgram
  Exec '"$INSTDIR\quilvex.exe"'
FunctionEnd

; --- Uninstall -----------------------------------------------------------------------------

Function un.onInit
  Call un.ReadOptions
FunctionEnd

Section "-un.Program"
  SetShellVarContext current
  Call un.CloseRunning

  Delete "$INSTDIR\quilvex.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  !insertmacro UNINSTALL_LANGUAGE_FILES
  Delete "$INSTDIR\uninstall.exe"
  ; Not /r: a settings file kept in the program's folder (when the data folder could not be
  ; made) and anything else the user put there stay.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  ; The Run value goes when it starts this copy; one that starts another copy (an unzipped one
  ; elsewhere) is that copy's and stays.
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  StrCpy $1 "$\"$INSTDIR\quilvex.exe$\""
  StrLen $2 $1
  StrCpy $3 $0 $2
  ${If} $3 == $1
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.Also remove my settings file (quilvex.ini)" UnSettings
  SetShellVarContext current
  Delete "$APPDATA\${PRODUCT}\quilvex.ini"
  RMDir "$APPDATA\${PRODUCT}"
  Delete "$INSTDIR\quilvex.ini"
  RMDir "$INSTDIR"
SectionEnd
