#pragma once
// Control identifiers of the settings window. Tests find the controls by them (the rows are
// children of their frames, the frames and the method group children of the rows box).

namespace quilvex::control_ids {

inline constexpr int kToolBar = 100;
inline constexpr int kCmdSave = 101;    // Save
inline constexpr int kCmdClear = 102;   // Clear
inline constexpr int kCmdCancel = 103;  // Cancel changes
inline constexpr int kRowsBox = 110;
inline constexpr int kMethodGroup = 111;
inline constexpr int kMethod = 112;

// Row controls of slot 1..100.
constexpr int RowFrame(int slot) {
  return 1000 + slot;
}
constexpr int RowEdit(int slot) {
  return 2000 + slot;
}
constexpr int RowLabel(int slot) {
  return 3000 + slot;
}
constexpr int RowHotKey(int slot) {
  return 4000 + slot;
}
// The sign right of the hotkey box that says why the row's hotkey does not work.
constexpr int RowHotKeyMark(int slot) {
  return 5000 + slot;
}

// The tray icon's callback message (the shell posts it with the mouse event in lParam).
inline constexpr unsigned kTrayCallbackMessage = 0x8000 + 1;  // WM_APP + 1

// The commands of the Language submenu: the first language item, then one per language.
inline constexpr unsigned kFirstLanguageCommand = 0x7200;

}  // namespace quilvex::control_ids
