#pragma once
// The names and numbers that programs outside this one rely on. Each is a contract: changing one
// breaks an installed copy's upgrade, a user's autorun entry or a running copy's detection, so
// none of them ever changes. The installer reads the window class and the Exit command from this
// very file (installer/quilvex.nsi, `!searchparse`): keep each on one line, in this form.

namespace quilvex::external {

// The class of the program's main window. The installer finds a running copy by it (and by the
// executable's name) to ask it to exit before an upgrade or an uninstall.
inline constexpr wchar_t kMainWindowClass[] = L"TForm1";

// The WM_COMMAND the installer posts to that window to ask the program to exit: the tray menu's
// Exit item, with its question about unsaved changes.
inline constexpr unsigned kExitCommand = 0x7105;

// The registered window message by which a second start asks the running copy (its main window)
// to open its settings window, after it has said that a copy is running already.
inline constexpr wchar_t kOpenSettingsMessage[] = L"TQ Quilvex: open settings";

// The single-instance mutex. Without a namespace prefix it lives in the logon session's
// namespace: one running copy per logon session, whichever folder it was started from.
inline constexpr wchar_t kInstanceMutexName[] = L"{6F3B2C1E-8A4D-4E7B-9C2F-5D1A0B7E3C94}";
static_assert(sizeof kInstanceMutexName / sizeof kInstanceMutexName[0] - 1 == 38);

// The value under HKCU\Software\Microsoft\Windows\CurrentVersion\Run that starts the program with
// Windows; the installer writes and removes the same value.
inline constexpr char16_t kRunValueName[] = u"TQ Quilvex";

// The global atoms the hotkeys are registered under are this prefix and the slot number.
inline constexpr char16_t kHotKeyAtomPrefix[] = u"TQHotKey";

}  // namespace quilvex::external
