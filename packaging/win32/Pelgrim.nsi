; The Windows installer, pelgrim-saver-VERSION-setup.exe, made by the build
; with Debian's makensis (packaging/win32/CMakeLists.txt passes the defines):
;   VERSION, SCR (the stripped Pelgrim.scr), README, LICENCE, ICON, OUTFILE.
; It puts Pelgrim.scr where Windows lists screen savers (the system folder),
; its readme, licence and uninstaller under Program Files, and an entry in
; the list of installed programs. /S installs silently; /CURRENT also makes
; Pelgrim the current screen saver, which the last page offers otherwise.
; The uninstaller removes all of that and leaves the user's settings file.
Unicode true
SetCompressor /SOLID lzma
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\PelgrimSaver"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SPI_SETSCREENSAVEACTIVE 17
!define SPIF_UPDATE_AND_SEND 3

Name "Pelgrim Saver"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Pelgrim Saver"
RequestExecutionLevel admin
BrandingText "Pelgrim Saver ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_INSTFILES
; The finish page's two boxes, both ticked: make Pelgrim the current saver,
; then open the screen saver settings, where it then shows as chosen.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(MakeCurrentText)"
!define MUI_FINISHPAGE_RUN_FUNCTION MakeCurrentSaver
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(OpenSettingsText)"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION OpenSaverSettings
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The installer speaks the language of the user's Windows, English elsewhere.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString MakeCurrentText ${LANG_ENGLISH} "Make Pelgrim Saver the current screen saver"
LangString MakeCurrentText ${LANG_JAPANESE} "Pelgrimセーバーをスクリーン セーバーにする"
LangString OpenSettingsText ${LANG_ENGLISH} "Open the screen saver settings"
LangString OpenSettingsText ${LANG_JAPANESE} "スクリーン セーバーの設定を開く"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Pelgrim Saver"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Pelgrim Saver ${VERSION} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "The Pelgrim Saver authors"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "MIT licence, The Pelgrim Saver authors"

; The .scr as Windows and the registry name it. This 32-bit installer writes
; "$SYSDIR", which 64-bit Windows redirects to SysWOW64; a 64-bit reader of
; the registry (the screen saver settings, the session) must be given that
; folder's own name.
Var ScrPath

!macro FindScrPath
  ${If} ${RunningX64}
    StrCpy $ScrPath "$WINDIR\SysWOW64\Pelgrim.scr"
  ${Else}
    StrCpy $ScrPath "$SYSDIR\Pelgrim.scr"
  ${EndIf}
!macroend

Function .onInit
  !insertmacro FindScrPath
FunctionEnd

Function un.onInit
  !insertmacro FindScrPath
FunctionEnd

Function MakeCurrentSaver
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$ScrPath"
  System::Call "user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 1, p 0, i ${SPIF_UPDATE_AND_SEND})"
FunctionEnd

Function OpenSaverSettings
  Exec '"$SYSDIR\control.exe" desk.cpl,,@screensaver'
FunctionEnd

Section
  SetOutPath "$SYSDIR"
  File "/oname=Pelgrim.scr" "${SCR}"
  SetOutPath "$INSTDIR"
  File "/oname=Readme.txt" "${README}"
  File "/oname=LICENSE.txt" "${LICENCE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Pelgrim Saver"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Pelgrim Saver authors"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$ScrPath,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${GetSize} "$SYSDIR" "/M=Pelgrim.scr /S=0K /G=0" $3 $1 $2
  IntOp $0 $0 + $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/CURRENT" $R1
  ${IfNot} ${Errors}
    Call MakeCurrentSaver
  ${EndIf}
SectionEnd

; The settings file is the user's: Pelgrim.INI beside the .scr (where the
; saver could write there) and %APPDATA%\Pelgrim stay.
Section Uninstall
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 == $ScrPath
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    System::Call "user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 0, p 0, i ${SPIF_UPDATE_AND_SEND})"
  ${EndIf}
  Delete /REBOOTOK "$SYSDIR\Pelgrim.scr"
  Delete "$INSTDIR\Readme.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
