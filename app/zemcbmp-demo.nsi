; SPDX-License-Identifier: MIT
; The demo's installer (NSIS), one per architecture, built by scripts/lib/demo-installer:
;   makensis -DVERSION=1.2.0 -DARCH=win64 -DFILES=<the demo zip's folder> -DOUT=<setup.exe>
; It puts the demo zip's files into the program folder of its architecture, with Start-menu
; entries for the demo and the uninstaller, and an entry in the system's list of programs
; (the uninstall key). The uninstaller removes exactly these. /S installs and uninstalls
; silently.
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin
!include "LogicLib.nsh"
!include "x64.nsh"

!if "${ARCH}" == "win64"
!define TITLE "ZemCBmp demo"
InstallDir "$PROGRAMFILES64\ZemCBmp demo"
!else
!define TITLE "ZemCBmp demo (32-bit)"
InstallDir "$PROGRAMFILES32\ZemCBmp demo"
!endif
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZemCBmp demo"
!define MENU "$SMPROGRAMS\${TITLE}"

Name "${TITLE} ${VERSION}"
OutFile "${OUT}"
Icon "${FILES}/../demo.ico"
UninstallIcon "${FILES}/../demo.ico"
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The 64-bit demo writes the 64-bit view of the registry, the 32-bit one the 32-bit view
; (WOW6432Node on 64-bit Windows), as each program's own installer would.
!macro view
    SetShellVarContext all
!if "${ARCH}" == "win64"
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${TITLE} needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
!endif
!macroend

Function .onInit
    !insertmacro view
FunctionEnd

Function un.onInit
    !insertmacro view
FunctionEnd

Section
    SetOutPath "$INSTDIR"
    File "${FILES}/zemcbmp-demo.exe"
    File "${FILES}/ZemCBmp.dll"
    File "${FILES}/README.txt"
    File "${FILES}/LICENSE"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateDirectory "${MENU}"
    CreateShortcut "${MENU}\${TITLE}.lnk" "$INSTDIR\zemcbmp-demo.exe"
    CreateShortcut "${MENU}\Uninstall ${TITLE}.lnk" "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${KEY}" "DisplayName" "${TITLE}"
    WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\zemcbmp-demo.exe"
    WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "${MENU}\${TITLE}.lnk"
    Delete "${MENU}\Uninstall ${TITLE}.lnk"
    RMDir "${MENU}"
    Delete "$INSTDIR\zemcbmp-demo.exe"
    Delete "$INSTDIR\ZemCBmp.dll"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${KEY}"
SectionEnd
