; The Windows installer, built with makensis by scripts/package-windows:
;   makensis -DVERSION=0.3.0 -DPUBLISHER=... -DHOMEPAGE=... -DICON=file.ico -DSIDEBAR=file.bmp -DSTAGE=dir \
;            -DOUTFILE=setup.exe installer.nsi
; STAGE holds the files to install (the layout of the portable zip).
;
; For the current user by default, without administrator rights, into
; %LOCALAPPDATA%\Programs\Ulmora Zip; for everyone with /AllUsers (or the
; choice on the first page), into Program Files. /S installs silently, /D=dir
; picks the folder. The uninstaller takes /S as well, and /RemoveSettings to
; remove the user's settings too (they are kept otherwise).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS all

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

!define PRODUCT "Ulmora Zip"
!define EXE "ulmora-zip.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\UlmoraZip"
!define APP_PATH_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths\${EXE}"
!define SETTINGS_KEY "Software\Ulmora Zip"
!define CLASSES "Software\Classes"
; The program's own Explorer menu keys (written by its setting, not here).
!define FILES_MENU_KEY "${CLASSES}\*\shell\UlmoraZip"
!define FOLDERS_MENU_KEY "${CLASSES}\Directory\shell\UlmoraZip"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 the Ulmora Zip developers"

Var AllUsers       ; 1: for everyone (HKLM, Program Files), 0: this user
Var RemoveSettings ; uninstaller: 1 removes the user's settings as well
Var ScopeMe
Var ScopeEveryone
Var SettingsBox

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDEBAR}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${SIDEBAR}"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
Page custom ScopePage ScopePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
UninstPage custom un.SettingsPage un.SettingsPageLeave
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Every archive type the program lists itself under in "Open with", with the
; format named in its type name. The same list as the program's own
; registration (settings/explorer_registration.cpp): keep the two alike.
!macro ArchiveTypes Do
  !insertmacro ${Do} "7z" "7z"
  !insertmacro ${Do} "zip" "zip"
  !insertmacro ${Do} "zipx" "zip"
  !insertmacro ${Do} "rar" "RAR"
  !insertmacro ${Do} "001" "split"
  !insertmacro ${Do} "tar" "tar"
  !insertmacro ${Do} "gz" "gzip"
  !insertmacro ${Do} "tgz" "tar.gz"
  !insertmacro ${Do} "bz2" "bzip2"
  !insertmacro ${Do} "tbz2" "tar.bz2"
  !insertmacro ${Do} "tbz" "tar.bz2"
  !insertmacro ${Do} "xz" "xz"
  !insertmacro ${Do} "txz" "tar.xz"
  !insertmacro ${Do} "lzma" "LZMA"
  !insertmacro ${Do} "zst" "Zstandard"
  !insertmacro ${Do} "tzst" "tar.zst"
  !insertmacro ${Do} "z" "Z"
  !insertmacro ${Do} "taz" "tar.Z"
  !insertmacro ${Do} "cab" "CAB"
  !insertmacro ${Do} "arj" "ARJ"
  !insertmacro ${Do} "lzh" "LZH"
  !insertmacro ${Do} "lha" "LZH"
  !insertmacro ${Do} "cpio" "cpio"
  !insertmacro ${Do} "rpm" "RPM"
  !insertmacro ${Do} "deb" "Debian"
  !insertmacro ${Do} "iso" "ISO"
  !insertmacro ${Do} "wim" "WIM"
  !insertmacro ${Do} "swm" "WIM"
  !insertmacro ${Do} "esd" "WIM"
  !insertmacro ${Do} "dmg" "DMG"
  !insertmacro ${Do} "xar" "XAR"
  !insertmacro ${Do} "squashfs" "SquashFS"
!macroend

; A ProgID of ours, listed in the extension's OpenWithProgids: the program
; shows under "Open with" and the default stays the user's choice.
!macro RegisterType Extension Format
  WriteRegStr SHCTX "${CLASSES}\UlmoraZip.${Extension}" "" "${Format} archive"
  WriteRegStr SHCTX "${CLASSES}\UlmoraZip.${Extension}" "FriendlyTypeName" "${Format} archive"
  WriteRegStr SHCTX "${CLASSES}\UlmoraZip.${Extension}\DefaultIcon" "" '"$INSTDIR\${EXE}",0'
  WriteRegStr SHCTX "${CLASSES}\UlmoraZip.${Extension}\shell\open" "" "Open with ${PRODUCT}"
  WriteRegStr SHCTX "${CLASSES}\UlmoraZip.${Extension}\shell\open\command" "" '"$INSTDIR\${EXE}" --open "%1"'
  WriteRegStr SHCTX "${CLASSES}\.${Extension}\OpenWithProgids" "UlmoraZip.${Extension}" ""
!macroend

; Removes only what RegisterType wrote; the extension's keys go only when
; nothing else is left in them.
!macro UnregisterType Extension Format
  DeleteRegKey SHCTX "${CLASSES}\UlmoraZip.${Extension}"
  DeleteRegValue SHCTX "${CLASSES}\.${Extension}\OpenWithProgids" "UlmoraZip.${Extension}"
  DeleteRegKey /ifempty SHCTX "${CLASSES}\.${Extension}\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "${CLASSES}\.${Extension}"
!macroend

; The program's own per-type Explorer menu (its setting writes it for the
; user who turns it on): removed with the program, whose path it names.
!macro UnregisterMenu Extension Format
  DeleteRegKey HKCU "${CLASSES}\SystemFileAssociations\.${Extension}\shell\UlmoraZip"
  DeleteRegKey /ifempty HKCU "${CLASSES}\SystemFileAssociations\.${Extension}\shell"
  DeleteRegKey /ifempty HKCU "${CLASSES}\SystemFileAssociations\.${Extension}"
!macroend

; Per-user registry and shortcuts, or the machine's.
!macro UseScope
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
!macroend

!macro IsAdmin Result
  UserInfo::GetAccountType
  Pop ${Result}
!macroend

; Where to install when the user named no folder: where an earlier install
; of the same scope is, else the scope's usual place.
Function DefaultFolder
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${ElseIf} $AllUsers == 1
    StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
  ${Else}
    SetShellVarContext current
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
  ${EndIf}
FunctionEnd

Function .onInit
  StrCpy $AllUsers 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  ${If} $AllUsers == 1
    !insertmacro IsAdmin $0
    ${If} $0 != "Admin"
      ${If} ${Silent}
        ; ERROR_ELEVATION_REQUIRED: a silent run cannot ask.
        SetErrorLevel 740
        Quit
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ; /D= sets the folder before this runs; only the default is replaced.
  ; ($LOCALAPPDATA names the machine's folder once the scope is everyone.)
  SetShellVarContext current
  StrCpy $1 0
  ${If} $INSTDIR == "$LOCALAPPDATA\Programs\${PRODUCT}"
    StrCpy $1 1
  ${EndIf}
  !insertmacro UseScope
  ${If} $1 == 1
    Call DefaultFolder
  ${EndIf}
FunctionEnd

Function ScopePage
  !insertmacro MUI_HEADER_TEXT "Choose users" "Install ${PRODUCT} for you alone or for everyone on this computer."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 12u "&Only for me (no administrator rights needed)"
  Pop $ScopeMe
  ${NSD_CreateRadioButton} 0 30u 100% 12u "For &everyone on this computer (needs administrator rights)"
  Pop $ScopeEveryone
  ${If} $AllUsers == 1
    ${NSD_Check} $ScopeEveryone
  ${Else}
    ${NSD_Check} $ScopeMe
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ScopePageLeave
  ${NSD_GetState} $ScopeEveryone $1
  ${If} $1 == ${BST_CHECKED}
    !insertmacro IsAdmin $0
    ${If} $0 != "Admin"
      ; Start again with administrator rights; this copy ends.
      ClearErrors
      ExecShell "runas" "$EXEPATH" "/AllUsers"
      ${If} ${Errors}
        MessageBox MB_ICONEXCLAMATION "Installing for everyone needs administrator rights."
        Abort
      ${EndIf}
      Quit
    ${EndIf}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  !insertmacro UseScope
  Call DefaultFolder
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File "${STAGE}\${EXE}"
  File "${STAGE}\7z.dll"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  SetOutPath "$INSTDIR\licenses"
  File "${STAGE}\licenses\*.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

  WriteRegStr SHCTX "${APP_PATH_KEY}" "" "$INSTDIR\${EXE}"
  !insertmacro ArchiveTypes RegisterType

  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\${EXE}",0'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1

  ; Explorer picks up the new "Open with" entries at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Function un.onInit
  StrCpy $RemoveSettings 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/RemoveSettings" $R1
  ${IfNot} ${Errors}
    StrCpy $RemoveSettings 1
  ${EndIf}
  ; An install for everyone is the one the machine's key points here.
  StrCpy $AllUsers 0
  SetShellVarContext all
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $AllUsers 1
    !insertmacro IsAdmin $1
    ${If} $1 != "Admin"
      ${If} ${Silent}
        SetErrorLevel 740
        Quit
      ${EndIf}
      ClearErrors
      ExecShell "runas" "$INSTDIR\${UNINSTALLER}"
      ${If} ${Errors}
        MessageBox MB_ICONEXCLAMATION "Removing ${PRODUCT} for everyone needs administrator rights."
      ${EndIf}
      Quit
    ${EndIf}
  ${EndIf}
  !insertmacro UseScope
FunctionEnd

Function un.SettingsPage
  !insertmacro MUI_HEADER_TEXT "Your settings" "Choose whether to keep your settings."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateCheckbox} 0 10u 100% 12u "&Also remove my settings and the list of recent archives"
  Pop $SettingsBox
  nsDialogs::Show
FunctionEnd

Function un.SettingsPageLeave
  ${NSD_GetState} $SettingsBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $RemoveSettings 1
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; Only our own files: the folder goes only when nothing else is in it.
  Delete "$INSTDIR\${EXE}"
  Delete "$INSTDIR\7z.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\licenses\*.txt"
  RMDir "$INSTDIR\licenses"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  DeleteRegKey SHCTX "${APP_PATH_KEY}"
  !insertmacro ArchiveTypes UnregisterType
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"

  ; The program's own Explorer menu and "Open with" entries would name a
  ; program that is gone.
  DeleteRegKey HKCU "${FILES_MENU_KEY}"
  DeleteRegKey HKCU "${FOLDERS_MENU_KEY}"
  DeleteRegKey /ifempty HKCU "${CLASSES}\*\shell"
  DeleteRegKey /ifempty HKCU "${CLASSES}\Directory\shell"
  !insertmacro ArchiveTypes UnregisterMenu
  DeleteRegKey /ifempty HKCU "${CLASSES}\SystemFileAssociations"
  ${If} $AllUsers == 1
    SetShellVarContext current
    !insertmacro ArchiveTypes UnregisterType
  ${EndIf}

  ${If} $RemoveSettings == 1
    DeleteRegKey HKCU "${SETTINGS_KEY}"
  ${EndIf}

  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
