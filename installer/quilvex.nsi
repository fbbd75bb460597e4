; The per-user installer of TQ Quilvex. scripts/package.py builds it with
;   makensis -DVERSION=<version text> -DVERSION4=<a.b.c.d> -DSTAGE=<folder> -DOUTFILE=<exe>
;            -DEXTERNAL_NAMES=<base/ExternalNames.h> quilvex.nsi
; where STAGE holds the files to install and files.nsh, which names the files beside quilvex.exe.
;
; No administrator rights are asked for: the program goes to %LOCALAPPDATA%\Programs\TQ Quilvex,
; the shortcut to the user's Start menu, the uninstall entry and the Run value to HKCU. A folder
; that Setup makes outside the user's profile (C:\Tools\TQ Quilvex, say) gets an access list of its
; own, not the one of the folder it is made in (where every signed-in user may change files): the
; user, SYSTEM and Administrators only.
;
; Setup never overwrites or deletes a file it did not put there. It installs into an empty folder
; or an earlier install of ours, otherwise into a "TQ Quilvex" folder inside the chosen one. It
; keeps a record of the files it wrote (RECORD below) in the program's folder; the uninstaller
; removes those of them that are files this version installs (whatever else a record may name),
; and the folder only when it is then empty. What it cannot remove stays in the record, and the
; uninstaller with it, for a later run. The uninstall entry, the
; Start-menu shortcut and the Run value are removed only when they name the uninstaller's own
; folder, so an uninstaller left in an earlier install folder leaves a newer install alone.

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
; The record of the files Setup put into the program's folder: this first line, then one file
; name a line. A folder whose record starts with this line is an install of ours.
!define RECORD "installed-files.txt"
!define RECORD_HEADER "; TQ Quilvex Setup: the files it installed in this folder"
; The exit codes besides 0, above the installer system's own (1: cancelled by the user, 2: stopped
; by the script or an error), so that a caller can tell them apart. Setup and the uninstaller: a
; running copy did not exit. Setup: neither the chosen folder nor a "TQ Quilvex" folder inside it
; may be used (both hold files of other programs); a folder could not be made or given its access
; list. The uninstaller: not all it installed could be removed (what is left, the record of it
; and the uninstaller stay). scripts/package.py maps Setup's codes in the winget manifest.
!define EXITCODE_STILL_RUNNING 10
!define EXITCODE_FOLDER_TAKEN 11
!define EXITCODE_FOLDER_ACCESS 12
!define EXITCODE_FILES_LEFT 13
; The program's main window class and the command of its tray menu's Exit, read from the header
; that names the program's external contracts (the build gives its path as EXTERNAL_NAMES).
!searchparse /file "${EXTERNAL_NAMES}" "kMainWindowClass[] = L$\"" MAIN_WINDOW_CLASS "$\";"
!searchparse /file "${EXTERNAL_NAMES}" "kExitCommand = " EXIT_COMMAND ";"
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
!define MUI_PAGE_CUSTOMFUNCTION_SHOW WelcomeShow
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup will install ${PRODUCT} in the folder below. A folder \
  that already holds other files, and is not an earlier install of ${PRODUCT}, is left as it is: \
  Setup then makes a folder named $\"${PRODUCT}$\" inside it and installs there.$\r$\n$\r$\n\
  $_CLICK"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES

; The last page: start the program now, and start it with Windows. The second box is about this
; copy: it is ticked when the Run value starts this copy, and ticked it makes the Run value start
; this copy, whichever copy (an unzipped one elsewhere) the value named before.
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
  (quilvex.ini) are kept unless you tick the box below. An unzipped copy of ${PRODUCT} keeps its \
  snippets in the same file."
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ComponentsShow
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION4}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION4}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

!include "${STAGE}\files.nsh"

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

; The main window of a running quilvex.exe: a top-level window of its class whose process
; runs an executable named quilvex.exe (other programs may use that class name too). Setup
; closes any copy, as an upgrade replaces the one that runs; the uninstaller only the copy that
; runs from its own folder, as it removes no other.
Function ${un}FindRunning
  StrCpy $Window 0
  StrCpy $Process 0
  ${Do}
    FindWindow $Window "${MAIN_WINDOW_CLASS}" "" "" $Window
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
!if "${un}" == "un."
    ${If} $2 == "$INSTDIR\quilvex.exe"
!else
    ${If} $3 == "quilvex.exe"
!endif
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
      SetErrorLevel ${EXITCODE_STILL_RUNNING}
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

; $R6 without the line end that FileRead leaves on it.
Function ${un}TrimLineEnd
  ${Do}
    StrCpy $R7 $R6 1 -1
    ${If} $R7 == "$\r"
    ${OrIf} $R7 == "$\n"
      StrCpy $R6 $R6 -1
    ${Else}
      Return
    ${EndIf}
  ${Loop}
FunctionEnd

; Whether the Run value starts the copy in $INSTDIR: $AutoRunWasOn := 1 when its data begins with
; that quilvex.exe's path in quotation marks (as the program writes it), else 0.
Function ${un}ReadAutoRun
  StrCpy $AutoRunWasOn 0
  ClearErrors
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${If} ${Errors}
    Return
  ${EndIf}
  StrCpy $1 "$\"$INSTDIR\quilvex.exe$\""
  StrLen $2 $1
  StrCpy $3 $0 $2
  ${If} $3 == $1
    StrCpy $AutoRunWasOn 1
  ${EndIf}
FunctionEnd

!macroend

!insertmacro QUILVEX_RUNNING_FUNCTIONS ""
!insertmacro QUILVEX_RUNNING_FUNCTIONS "un."

; --- The install folder and the record of our files -----------------------------------------

Var RecordFile  ; the record being written while Setup installs
Var OldRecord   ; the files an earlier install recorded, one a line, or "" when none

; $R1 := 1 when the folder $R0 is an install of ours: its record begins with our line, or it is
; the folder that the uninstall entry names and holds that install's uninstall.exe (an install
; by a Setup that kept no record).
Function IsOurInstall
  StrCpy $R1 0
  ClearErrors
  FileOpen $R5 "$R0\${RECORD}" r
  ${IfNot} ${Errors}
    FileRead $R5 $R6
    FileClose $R5
    Call TrimLineEnd
    ${If} $R6 == "${RECORD_HEADER}"
      StrCpy $R1 1
    ${EndIf}
    Return
  ${EndIf}
  ReadRegStr $R6 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R6 != ""
  ${AndIf} $R6 == $R0
  ${AndIf} ${FileExists} "$R0\uninstall.exe"
  ${AndIf} ${FileExists} "$R0\quilvex.exe"
    StrCpy $R1 1
  ${EndIf}
FunctionEnd

; $R1 := 1 when Setup may install into the folder $R0: it does not exist yet, is empty, or is an
; install of ours.
Function FolderUsable
  ${If} ${FileExists} "$R0\*.*"
    ${DirState} "$R0" $R1
    ${If} $R1 = 0
      StrCpy $R1 1
    ${Else}
      Call IsOurInstall
    ${EndIf}
  ${ElseIf} ${FileExists} "$R0"
    StrCpy $R1 0  ; a file of that name
  ${Else}
    StrCpy $R1 1
  ${EndIf}
FunctionEnd

; The folder Setup installs into: the chosen one when it may be used, else a "TQ Quilvex" folder
; inside it. $R1 := 0 when neither may be used. Running it again on its own result keeps it.
Function ResolveInstallDir
  StrCpy $R0 $INSTDIR
  Call FolderUsable
  ${If} $R1 = 1
    Return
  ${EndIf}
  StrCpy $R0 "$INSTDIR\${PRODUCT}"
  Call FolderUsable
  ${If} $R1 = 1
    StrCpy $INSTDIR $R0
  ${EndIf}
FunctionEnd

Function DirectoryLeave
  Call ResolveInstallDir
  ${If} $R1 = 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "$INSTDIR holds files of another program, and so does its \
      folder $\"${PRODUCT}$\".$\r$\n$\r$\nPlease choose another folder."
    Abort
  ${EndIf}
FunctionEnd

!macro ADD_TO_OLD_RECORD name
  StrCpy $OldRecord "$OldRecord${name}$\n"
!macroend

; Starts the record of this install: our line, then the files of the earlier install that are
; still there. $OldRecord keeps the earlier list for ClaimFile. An install by a Setup that kept
; no record put the files that this one installs, its uninstaller included.
Function BeginRecord
  StrCpy $OldRecord ""
  ClearErrors
  FileOpen $R5 "$INSTDIR\${RECORD}" r
  ${IfNot} ${Errors}
    FileRead $R5 $R6  ; our line, checked by IsOurInstall
    ${Do}
      ClearErrors
      FileRead $R5 $R6
      ${If} ${Errors}
        ${ExitDo}
      ${EndIf}
      Call TrimLineEnd
      ${If} $R6 != ""
        StrCpy $OldRecord "$OldRecord$R6$\n"
      ${EndIf}
    ${Loop}
    FileClose $R5
  ${ElseIf} ${FileExists} "$INSTDIR\uninstall.exe"
    StrCpy $R0 $INSTDIR
    Call IsOurInstall
    ${If} $R1 = 1
      StrCpy $OldRecord "quilvex.exe$\nuninstall.exe$\n"
      !insertmacro FOR_EACH_PROGRAM_FILE ADD_TO_OLD_RECORD
    ${EndIf}
  ${EndIf}

  FileOpen $RecordFile "$INSTDIR\${RECORD}" w
  FileWrite $RecordFile "${RECORD_HEADER}$\r$\n"
  StrCpy $R8 $OldRecord
  ${Do}
    Call NextRecordLine
    ${If} $R6 == ""
      ${ExitDo}
    ${EndIf}
    ${If} ${FileExists} "$INSTDIR\$R6"
      FileWrite $RecordFile "$R6$\r$\n"
    ${EndIf}
  ${Loop}
FunctionEnd

!macro NEXT_RECORD_LINE_FUNCTION un
; $R6 := the first line of $R8, which loses it ("" when $R8 is empty).
Function ${un}NextRecordLine
  StrCpy $R6 ""
  StrLen $R9 $R8
  StrCpy $R7 0
  ${DoWhile} $R7 < $R9
    StrCpy $R5 $R8 1 $R7
    IntOp $R7 $R7 + 1
    ${If} $R5 == "$\n"
      StrCpy $R8 $R8 "" $R7
      Return
    ${EndIf}
    StrCpy $R6 "$R6$R5"
  ${Loop}
  StrCpy $R8 ""
FunctionEnd
!macroend
!insertmacro NEXT_RECORD_LINE_FUNCTION ""
!insertmacro NEXT_RECORD_LINE_FUNCTION "un."

; Whether Setup may write the file $R2 in $INSTDIR: $R3 := 1 when it is not there or an earlier
; install of ours put it there, 0 when someone else's file of that name is there. A file that is
; not there is recorded before it is written, so that an install that breaks off leaves no file
; of ours unrecorded.
Function ClaimFile
  ${IfNot} ${FileExists} "$INSTDIR\$R2"
    FileWrite $RecordFile "$R2$\r$\n"
    StrCpy $R3 1
    Return
  ${EndIf}
  StrCpy $R3 0
  StrCpy $R8 $OldRecord
  ${Do}
    Call NextRecordLine
    ${If} $R6 == ""
      Return
    ${EndIf}
    ${If} $R6 == $R2
      StrCpy $R3 1
      Return
    ${EndIf}
  ${Loop}
FunctionEnd

!macro INSTALL_PROGRAM_FILE name
  StrCpy $R2 "${name}"
  Call ClaimFile
  ${If} $R3 = 1
    File "${STAGE}\${name}"
  ${Else}
    DetailPrint "Kept ${name}: Setup did not put it there."
  ${EndIf}
!macroend

; Stops the setup, with exit code $R4, after telling why ($R3).
Function Fail
  MessageBox MB_OK|MB_ICONSTOP "$R3" /SD IDOK
  DetailPrint "$R3"
  SetErrorLevel $R4
  Abort "$R3"
FunctionEnd

; --- Access to the folders Setup makes ------------------------------------------------------
;
; A folder made under C:\ or D:\Apps inherits that folder's access list, which lets every signed-in
; user change files in it: another user could then replace quilvex.exe, which this user's Run value
; starts at the next logon. A folder Setup makes outside the user's profile therefore gets a
; protected access list (nothing inherited from above): this user, SYSTEM and Administrators, each
; with full control, passed on to the files and folders made inside it. Folders inside the profile
; are private already and keep what they inherit; a folder that was there before is not Setup's
; to change.

Var UserSid     ; the string SID of the user Setup runs as

; $UserSid := the SID of the user of Setup's own access token, or "" when it cannot be read.
Function ReadUserSid
  StrCpy $UserSid ""
  System::Call 'kernel32::GetCurrentProcess() p .r0'
  ; TOKEN_QUERY
  System::Call 'advapi32::OpenProcessToken(p r0, i 8, *p .r1) i .r2'
  ${If} $2 = 0
    Return
  ${EndIf}
  System::Alloc 256
  Pop $3
  ; TokenUser: a TOKEN_USER, whose first member points to the SID
  System::Call 'advapi32::GetTokenInformation(p r1, i 1, p r3, i 256, *i .r4) i .r2'
  ${If} $2 <> 0
    System::Call '*$3(p .r5)'
    System::Call 'advapi32::ConvertSidToStringSidW(p r5, *p .r6) i .r2'
    ${If} $2 <> 0
      System::Call '*$6(&w${NSIS_MAX_STRLEN} .s)'
      Pop $UserSid
      System::Call 'kernel32::LocalFree(p r6)'
    ${EndIf}
  ${EndIf}
  System::Free $3
  System::Call 'kernel32::CloseHandle(p r1)'
FunctionEnd

; $R1 := 1 when $INSTDIR lies inside the user's profile folder.
Function InsideProfile
  StrCpy $R1 0
  StrLen $R2 "$PROFILE\"
  StrCpy $R3 $INSTDIR $R2
  ${If} $PROFILE != ""
  ${AndIf} $R3 == "$PROFILE\"
    StrCpy $R1 1
  ${EndIf}
FunctionEnd

; Gives the folder $R6 the protected access list; $R1 := 0 when that failed.
Function ProtectFolder
  StrCpy $R1 0
  ${If} $UserSid == ""
    Return
  ${EndIf}
  StrCpy $2 "D:P(A;OICI;FA;;;$UserSid)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"
  ; SDDL_REVISION_1
  System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w r2, i 1, *p .r0, p 0) i .r1'
  ${If} $1 = 0
    Return
  ${EndIf}
  ; DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION
  System::Call 'advapi32::SetFileSecurityW(w R6, i 0x80000004, p r0) i .R1'
  System::Call 'kernel32::LocalFree(p r0)'
  ${If} $R1 <> 0
    StrCpy $R1 1
  ${EndIf}
FunctionEnd

; Makes $INSTDIR with the folders above it that are missing, and protects each folder made when
; $INSTDIR lies outside the user's profile. $R1 := 0 when a folder could not be made or protected
; (the folders made are then removed again while they are empty), $R6 the folder that failed.
Function MakeInstallDir
  ; The folders to make, outermost first, one a line.
  StrCpy $R8 ""
  StrCpy $R0 $INSTDIR
  ${DoUntil} $R0 == ""
    ${If} ${FileExists} "$R0\*.*"
      ${ExitDo}
    ${EndIf}
    StrCpy $R8 "$R0$\n$R8"
    ${GetParent} $R0 $R0
  ${Loop}
  StrCpy $R4 $R8
  ClearErrors
  CreateDirectory "$INSTDIR"
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    StrCpy $R6 $INSTDIR
    StrCpy $R1 0
    Return
  ${EndIf}
  Call InsideProfile
  ${If} $R1 = 1
    Return
  ${EndIf}
  Call ReadUserSid
  ${Do}
    Call NextRecordLine
    ${If} $R6 == ""
      StrCpy $R1 1
      Return
    ${EndIf}
    Call ProtectFolder
    ${If} $R1 = 0
      ${ExitDo}
    ${EndIf}
    DetailPrint "Only you, SYSTEM and Administrators may change $R6."
  ${Loop}
  ; Undo, innermost first up to the outermost folder made: RMDir leaves a folder that is not
  ; empty.
  StrCpy $R5 $R6
  StrCpy $R8 $R4
  Call NextRecordLine
  StrCpy $R0 $INSTDIR
  ${Do}
    RMDir $R0
    ${If} $R0 == $R6
      ${ExitDo}
    ${EndIf}
    ${GetParent} $R0 $R0
  ${LoopUntil} $R0 == ""
  StrCpy $R6 $R5
  StrCpy $R1 0
FunctionEnd

; --- Install -------------------------------------------------------------------------------

Function .onInit
  Call ReadOptions
FunctionEnd

Section "-Program"
  SetShellVarContext current
  ; The folder as the system resolves it ("." and ".." gone), so that whether it lies inside the
  ; profile is judged on the real path.
  StrCpy $2 $INSTDIR
  System::Call 'kernel32::GetFullPathNameW(w r2, i ${NSIS_MAX_STRLEN}, w .r0, p 0) i .r1'
  ${If} $1 <> 0
    StrCpy $INSTDIR $0
  ${EndIf}
  StrCpy $0 $INSTDIR 1 -1
  StrLen $1 $INSTDIR
  ${If} $0 == "\"
  ${AndIf} $1 > 3
    StrCpy $INSTDIR $INSTDIR -1
  ${EndIf}
  Call ResolveInstallDir
  ${If} $R1 = 0
    StrCpy $R3 "$INSTDIR holds files of another program, and so does its folder $\"${PRODUCT}$\": \
      nothing was installed."
    StrCpy $R4 ${EXITCODE_FOLDER_TAKEN}
    Call Fail
  ${EndIf}
  Call CloseRunning

  Call MakeInstallDir
  ${If} $R1 = 0
    StrCpy $R3 "Setup could not make the folder $R6 or limit who may change it: nothing was \
      installed."
    StrCpy $R4 ${EXITCODE_FOLDER_ACCESS}
    Call Fail
  ${EndIf}
  Call BeginRecord
  ; The program and its uninstaller must be ours: without them there is no install.
  StrCpy $R2 "quilvex.exe"
  Call ClaimFile
  StrCpy $R0 $R3
  StrCpy $R2 "uninstall.exe"
  Call ClaimFile
  ${If} $R0 = 0
  ${OrIf} $R3 = 0
    FileClose $RecordFile
    StrCpy $R3 "$INSTDIR holds a quilvex.exe or uninstall.exe that Setup did not put there: \
      nothing was installed."
    StrCpy $R4 ${EXITCODE_FOLDER_TAKEN}
    Call Fail
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "${STAGE}\quilvex.exe"
  !insertmacro FOR_EACH_PROGRAM_FILE INSTALL_PROGRAM_FILE
  WriteUninstaller "$INSTDIR\uninstall.exe"
  FileClose $RecordFile

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quilvex.exe" "" "$INSTDIR\quilvex.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\quilvex.exe$\",0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; "_?=" (last, unquoted) makes the uninstaller work in place, so that its caller waits for it
  ; and gets its exit code; without it, it copies itself away, starts the copy and ends at once
  ; with 0.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\" _?=$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" \
    "$\"$INSTDIR\uninstall.exe$\" /S _?=$INSTDIR"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function FinishShow
  Call ReadAutoRun
  ${If} $AutoRunWasOn = 1
    SendMessage $mui.FinishPage.ShowReadme ${BM_SETCHECK} ${BST_CHECKED} 0
  ${EndIf}
FunctionEnd

; Runs before the page's own actions, so the program, when started, finds the Run value as the
; user chose it. Ticked, the value starts this copy (written unless it already does); unticked,
; a value that starts this copy goes, and one that starts another copy stays that copy's.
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

; --- Setup run as administrator ------------------------------------------------------------
;
; Started with "Run as administrator", Setup runs as the account that gave the rights: it installs
; into that account's folders and registry, and a program it started would inherit its rights. The
; first page says so and lets the user go on or stop. Elevation is not refused: with UAC off every
; program of an administrator runs elevated, and installing for that account is then right.

; $0 := 1 when Setup runs with an elevated access token.
Function IsElevated
  StrCpy $0 0
  System::Call 'kernel32::GetCurrentProcess() p .r1'
  ; TOKEN_QUERY
  System::Call 'advapi32::OpenProcessToken(p r1, i 8, *p .r2) i .r3'
  ${If} $3 <> 0
    ; TokenElevation: one DWORD, non-zero when elevated
    System::Call 'advapi32::GetTokenInformation(p r2, i 20, *i .r4, i 4, *i .r5) i .r3'
    ${If} $3 <> 0
    ${AndIf} $4 <> 0
      StrCpy $0 1
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r2)'
  ${EndIf}
FunctionEnd

Function WelcomeShow
  Call IsElevated
  ${If} $0 = 1
    System::Call 'advapi32::GetUserNameW(w .r1, *i ${NSIS_MAX_STRLEN}) i'
    SendMessage $mui.WelcomePage.Text ${WM_SETTEXT} 0 "STR:Setup is running with administrator \
      rights, as the user $1. It installs ${PRODUCT} ${VERSION} for $1 alone: into the folders, \
      the Start menu and the list of apps of that account.$\r$\n$\r$\nIf you chose $\"Run as \
      administrator$\" to install ${PRODUCT} for yourself, click Cancel and start Setup again \
      without it: it needs no administrator rights.$\r$\n$\r$\n$_CLICK"
  ${EndIf}
FunctionEnd

; The program is started by the shell of the signed-in user (the desktop's Explorer), never as a
; child of Setup: Setup may run elevated, and the program would inherit that. Run elevated, it
; could not be asked to exit by the next Setup or installer, and would lose its tray icon when
; Explorer restarts. The shell is reached through its desktop window's automation object.
; $0 := 1 when the shell took the command.
Function StartThroughShell
  StrCpy $0 0
  System::Call 'ole32::CoInitialize(p 0) i'
  ; CLSID_ShellWindows, CLSCTX_LOCAL_SERVER, IID_IShellWindows
  System::Call 'ole32::CoCreateInstance(g "{9BA05972-F6A8-11CF-A442-00A0C90A8F39}", p 0, i 4, g "{85CB6900-4D95-11CF-960C-0080C7F4EE85}", *p .r1) i .r9'
  ${If} $9 <> 0
    Return
  ${EndIf}
  ; Two VARIANTs (24 bytes each on x64, zeroed): the desktop's location (VT_I4, CSIDL_DESKTOP)
  ; and an empty one.
  System::Alloc 48
  Pop $8
  System::Call '*$8(&i2 3)'
  IntOp $7 $8 + 24
  ; IShellWindows::FindWindowSW(SWC_DESKTOP, SWFO_NEEDDISPATCH) -> the desktop's IDispatch
  System::Call '$1->15(p r8, p r7, i 8, *i .r2, i 1, *p .r3) i .r9'
  System::Call '$1->2()'
  ${If} $9 <> 0
  ${OrIf} $3 P= 0
    System::Free $8
    Return
  ${EndIf}
  ; IServiceProvider::QueryService(SID_STopLevelBrowser, IID_IShellBrowser)
  System::Call '$3->0(g "{6D5140C1-7436-11CE-8034-00AA006009FA}", *p .r4) i .r9'
  System::Call '$3->2()'
  ${If} $9 <> 0
    System::Free $8
    Return
  ${EndIf}
  System::Call '$4->3(g "{4C96BE40-915C-11CF-99D3-00AA004AE837}", g "{000214E2-0000-0000-C000-000000000046}", *p .r5) i .r9'
  System::Call '$4->2()'
  ${If} $9 <> 0
    System::Free $8
    Return
  ${EndIf}
  ; IShellBrowser::QueryActiveShellView, then IShellView::GetItemObject(SVGIO_BACKGROUND,
  ; IID_IDispatch): the view's IShellFolderViewDual
  System::Call '$5->15(*p .r6) i .r9'
  System::Call '$5->2()'
  ${If} $9 <> 0
    System::Free $8
    Return
  ${EndIf}
  System::Call '$6->15(i 0, g "{00020400-0000-0000-C000-000000000046}", *p .r3) i .r9'
  System::Call '$6->2()'
  ${If} $9 <> 0
    System::Free $8
    Return
  ${EndIf}
  ; QueryInterface(IID_IShellFolderViewDual), get_Application, QueryInterface(IID_IShellDispatch2)
  System::Call '$3->0(g "{E7A1AF80-4D96-11CF-960C-0080C7F4EE85}", *p .r4) i .r9'
  System::Call '$3->2()'
  ${If} $9 <> 0
    System::Free $8
    Return
  ${EndIf}
  System::Call '$4->7(*p .r5) i .r9'
  System::Call '$4->2()'
  ${If} $9 <> 0
    System::Free $8
    Return
  ${EndIf}
  System::Call '$5->0(g "{A4C6892C-3BA9-11D2-9DEA-00C04FB16162}", *p .r6) i .r9'
  System::Call '$5->2()'
  ${If} $9 <> 0
    System::Free $8
    Return
  ${EndIf}
  ; IShellDispatch2::ShellExecute(file, args, dir, operation, show): the VARIANTs are passed by
  ; value, which on x64 is a pointer to a copy; the empty one serves for each.
  StrCpy $2 "$INSTDIR\quilvex.exe"
  System::Call 'oleaut32::SysAllocString(w r2) p .r2'
  System::Call '$6->31(p r2, p r7, p r7, p r7, p r7) i .r9'
  System::Call 'oleaut32::SysFreeString(p r2)'
  System::Call '$6->2()'
  System::Free $8
  ${If} $9 = 0
    StrCpy $0 1
  ${EndIf}
FunctionEnd

Function StartProgram
  Call StartThroughShell
  ${If} $0 = 1
    Return
  ${EndIf}
  ; No shell to ask (another shell than Explorer, say). Not elevated, Setup runs as the user and
  ; may start the program itself; elevated, it must not.
  Call IsElevated
  ${If} $0 = 0
    Exec '"$INSTDIR\quilvex.exe"'
  ${Else}
    MessageBox MB_OK|MB_ICONINFORMATION "Setup could not start ${PRODUCT} as you. Start it from \
      the Start menu."
  ${EndIf}
FunctionEnd

; --- Uninstall -----------------------------------------------------------------------------

Function un.onInit
  Call un.ReadOptions
  ; The copy that removes the uninstaller (see un.RemoveUninstaller) does only that.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVE=" $1
  ${IfNot} ${Errors}
    ; SYNCHRONIZE
    System::Call 'kernel32::OpenProcess(i 0x100000, i 0, i $1) p .r2'
    ${If} $2 P<> 0
      System::Call 'kernel32::WaitForSingleObject(p r2, i 60000) i'
      System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
    Call un.DeleteUninstaller
    RMDir "$INSTDIR"
    SetErrorLevel 0
    Quit
  ${EndIf}
FunctionEnd

; Deletes $INSTDIR\uninstall.exe, trying for a few seconds while a process that runs it ends.
; $R1 := 1 when it is gone.
Function un.DeleteUninstaller
  StrCpy $R1 0
  ${ForEach} $R2 1 20 + 1
    Delete "$INSTDIR\uninstall.exe"
    ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
      StrCpy $R1 1
      Return
    ${EndIf}
    Sleep 250
  ${Next}
FunctionEnd

; Removes the uninstaller and then the folder when it is empty. A program's file cannot be deleted
; while it runs: working in place (started with "_?="), the uninstaller leaves that to a copy of
; itself in the temporary folder, which waits until this process has ended. $R1 := 0 when the copy
; could not be made or started (the uninstaller then stays).
Function un.RemoveUninstaller
  StrCpy $R1 1
  Delete "$INSTDIR\uninstall.exe"
  ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Return
  ${EndIf}
  StrCpy $R1 0
  GetTempFileName $R2
  Delete $R2
  CreateDirectory $R2
  ClearErrors
  CopyFiles /SILENT "$EXEPATH" "$R2\uninstall.exe"
  ${If} ${Errors}
    RMDir $R2
    Return
  ${EndIf}
  System::Call 'kernel32::GetCurrentProcessId() i .r1'
  ClearErrors
  Exec '"$R2\uninstall.exe" /S /REMOVE=$1 _?=$INSTDIR'
  ${IfNot} ${Errors}
    StrCpy $R1 1
  ${EndIf}
FunctionEnd

!macro IS_INSTALLED_FILE name
  ${If} $R6 == "${name}"
    StrCpy $R7 1
  ${EndIf}
!macroend

; $R7 := 1 when $R6 names a file that this version installs beside the uninstaller. A record line
; is taken only when it is one of these names exactly: a damaged or altered record can neither
; send the uninstaller out of its folder nor name a file of the user's by a wildcard ("*"), by a
; name that the system trims to another one (a trailing dot or space) or by its short 8.3 name.
Function un.InstalledFile
  StrCpy $R7 0
  !insertmacro IS_INSTALLED_FILE "quilvex.exe"
  !insertmacro FOR_EACH_PROGRAM_FILE IS_INSTALLED_FILE
FunctionEnd

; $R5 := the path the shortcut $R4 starts, or "" when it cannot be read.
Function un.ShortcutTarget
  StrCpy $R5 ""
  System::Call 'ole32::CoInitialize(p 0) i'
  ; CLSID_ShellLink, IID_IShellLinkW, CLSCTX_INPROC_SERVER
  System::Call 'ole32::CoCreateInstance(g "{00021401-0000-0000-C000-000000000046}", p 0, i 1, g "{000214F9-0000-0000-C000-000000000046}", *p .r1) i .r0'
  ${If} $0 = 0
    ; IShellLinkW::QueryInterface(IID_IPersistFile), IPersistFile::Load(STGM_READ)
    System::Call '$1->0(g "{0000010b-0000-0000-C000-000000000046}", *p .r2) i .r0'
    ${If} $0 = 0
      System::Call '$2->5(w R4, i 0) i .r0'
      ${If} $0 = 0
        ; IShellLinkW::GetPath
        System::Call '$1->3(w .R5, i ${NSIS_MAX_STRLEN}, p 0, i 0) i'
      ${EndIf}
      System::Call '$2->2()'
    ${EndIf}
    System::Call '$1->2()'
  ${EndIf}
FunctionEnd

; The box's label is long (it says that an unzipped copy uses the file too): the list takes the
; page's whole width, from the left edge of the text above it, in place of its caption.
Function un.ComponentsShow
  ShowWindow $mui.ComponentsPage.ComponentsText ${SW_HIDE}
  System::Call '*(i, i, i, i) p .r0'
  System::Call 'user32::GetWindowRect(p $mui.ComponentsPage.Text, p r0) i'
  System::Call 'user32::MapWindowPoints(p 0, p $mui.ComponentsPage, p r0, i 2) i'
  System::Call '*$0(i .r1, i, i .r3, i)'
  System::Call 'user32::GetWindowRect(p $mui.ComponentsPage.Components, p r0) i'
  System::Call 'user32::MapWindowPoints(p 0, p $mui.ComponentsPage, p r0, i 2) i'
  System::Call '*$0(i, i .r5, i, i .r6)'
  System::Free $0
  IntOp $3 $3 - $1
  IntOp $6 $6 - $5
  ; SWP_NOZORDER | SWP_NOACTIVATE
  System::Call 'user32::SetWindowPos(p $mui.ComponentsPage.Components, p 0, i r1, i r5, i r3, i r6, i 0x14) i'
FunctionEnd

Var FilesLeft   ; the recorded files the uninstaller could not remove, one a line

Section "-un.Program"
  SetShellVarContext current
  Call un.CloseRunning

  ; The files of this version that this folder's record names, then the record, the uninstaller
  ; and the folder when it is empty: a settings file kept in the program's folder (when the data
  ; folder could not be made) and anything else the user put there stay, whatever the record says.
  StrCpy $FilesLeft ""
  ClearErrors
  FileOpen $R3 "$INSTDIR\${RECORD}" r
  ${IfNot} ${Errors}
    FileRead $R3 $R6
    Call un.TrimLineEnd
    ${If} $R6 == "${RECORD_HEADER}"
      ${Do}
        ClearErrors
        FileRead $R3 $R6
        ${If} ${Errors}
          ${ExitDo}
        ${EndIf}
        Call un.TrimLineEnd
        Call un.InstalledFile
        ${If} $R7 = 1
          Delete "$INSTDIR\$R6"
          ${If} ${FileExists} "$INSTDIR\$R6"
            StrCpy $FilesLeft "$FilesLeft$R6$\n"
          ${EndIf}
        ${EndIf}
      ${Loop}
    ${EndIf}
    FileClose $R3
  ${EndIf}

  ${If} $FilesLeft == ""
    Delete "$INSTDIR\${RECORD}"
    Call un.RemoveUninstaller
    ${If} $R1 = 0
      DetailPrint "The uninstaller could not remove itself from $INSTDIR."
      StrCpy $FilesLeft "uninstall.exe$\n"
      SetErrorLevel ${EXITCODE_FILES_LEFT}
    ${EndIf}
  ${Else}
    ; A file held by another program (a scanner, the program started from another path): the
    ; record keeps its name, and the uninstaller and its entry stay, so that a later run removes
    ; what is left.
    FileOpen $R3 "$INSTDIR\${RECORD}" w
    FileWrite $R3 "${RECORD_HEADER}$\r$\n"
    StrCpy $R8 $FilesLeft
    ${Do}
      Call un.NextRecordLine
      ${If} $R6 == ""
        ${ExitDo}
      ${EndIf}
      FileWrite $R3 "$R6$\r$\n"
      DetailPrint "Could not remove $INSTDIR\$R6."
    ${Loop}
    FileClose $R3
    SetErrorLevel ${EXITCODE_FILES_LEFT}
    MessageBox MB_OK|MB_ICONEXCLAMATION "Some files of ${PRODUCT} could not be removed from \
      $INSTDIR: another program may be using them.$\r$\n$\r$\n$FilesLeft$\r$\nRun the \
      uninstaller again later to remove them." /SD IDOK
  ${EndIf}

  ; The shortcut, the uninstall entry and the Run value go only when they name this folder: after
  ; a newer install into another folder they are that install's. The entry stays with the
  ; uninstaller, the shortcut and the Run value with the program.
  ${IfNot} ${FileExists} "$INSTDIR\quilvex.exe"
    StrCpy $R4 "$SMPROGRAMS\${PRODUCT}.lnk"
    Call un.ShortcutTarget
    ${If} $R5 == "$INSTDIR\quilvex.exe"
      Delete "$R4"
    ${EndIf}
    Call un.ReadAutoRun
    ${If} $AutoRunWasOn = 1
      DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${EndIf}
  ${EndIf}
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
  ${AndIf} $FilesLeft == ""
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd

; The settings file is the program's, wherever it was started from: an unzipped copy uses the
; same file. Only our files go: the settings file and the temporary file of an interrupted save,
; then the folder when nothing else is in it.
Section /o "un.Also remove my settings (quilvex.ini, used by an unzipped copy too)" UnSettings
  SetShellVarContext current
  Delete "$APPDATA\${PRODUCT}\quilvex.ini"
  Delete "$APPDATA\${PRODUCT}\quilvex.ini.tmp"
  RMDir "$APPDATA\${PRODUCT}"
  Delete "$INSTDIR\quilvex.ini"
  Delete "$INSTDIR\quilvex.ini.tmp"
  RMDir "$INSTDIR"
SectionEnd
