#pragma once
// Drives quilvex.exe from outside, as a user and the shell would: starts the process, finds its
// window by class, opens the settings through the tray icon's callback message, reads the
// controls by their identifiers, types with synthesized input, and watches the settings file in
// %APPDATA%\TQ Quilvex. No option or hook of the program is used.

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>

#include "base/ExternalNames.h"
#include "tests/support/WineHelpers.h"
#include "ui/ControlIds.h"
#include "win32/Text.h"

namespace quilvex::e2e {

namespace ids = control_ids;

// Polls a condition until it holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& cond, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!cond()) {
    if (std::chrono::steady_clock::now() >= end)
      return false;
    ::Sleep(10);
  }
  return true;
}

// A path of the Linux file system as Wine's drive Z: shows it.
inline std::wstring WinPath(const char* unix) {
  std::wstring path = L"Z:";
  for (const char* p = unix; *p; ++p)
    path.push_back(*p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p)));
  return path;
}

inline std::wstring QuilvexExe() {
  return WinPath(QUILVEX_EXE_UNIX_PATH);
}

inline std::wstring SettingsFolder() {
  wchar_t buf[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, buf);
  return std::wstring(buf) + L"\\TQ Quilvex";
}

inline std::wstring SettingsFilePath() {
  return SettingsFolder() + L"\\quilvex.ini";
}

// A file's bytes, read while others may read, write, rename or delete it: a reader that
// shares less makes a program's rename onto the file fail, and fails itself while the program's
// rename still holds the file.
inline std::optional<std::string> ReadBytes(const std::wstring& path) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return std::nullopt;
  std::string data;
  char buf[65536];
  DWORD n = 0;
  while (::ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
    data.append(buf, n);
  ::CloseHandle(h);
  return data;
}

inline void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD n = 0;
  ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  ::CloseHandle(h);
}

// A file in the settings folder, the folder made first where it is missing.
inline void WriteBytes(const std::wstring& path, const std::string& bytes) {
  ::CreateDirectoryW(SettingsFolder().c_str(), nullptr);
  WriteFileBytes(path, bytes);
}

// What the file system tells of a file without opening it: whether it is there, its times and its
// size. The program's save opens the old file without sharing before it replaces it, so a
// driver that reads the file while the program may be saving it can make that save fail; it
// watches the file this way until the write is over and reads it then.
struct FileStamp {
  bool exists = false;
  FILETIME created{}, written{};
  DWORD sizeHigh = 0, sizeLow = 0;
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && ::CompareFileTime(&created, &o.created) == 0 &&
           ::CompareFileTime(&written, &o.written) == 0 && sizeHigh == o.sizeHigh &&
           sizeLow == o.sizeLow;
  }
};

inline FileStamp StampOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
    return {};
  return {true, data.ftCreationTime, data.ftLastWriteTime, data.nFileSizeHigh, data.nFileSizeLow};
}

// The settings file's bytes; empty while there is none.
inline std::string SettingsFileOrEmpty() {
  return ReadBytes(SettingsFilePath()).value_or("");
}

inline bool Contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}

// Puts the user's settings file (or folder of that name) aside for one test and back after it.
class SettingsFileGuard {
 public:
  SettingsFileGuard() {
    backup_ = ReadBytes(SettingsFilePath());
    Remove();
  }
  ~SettingsFileGuard() {
    Remove();
    if (backup_)
      WriteBytes(SettingsFilePath(), *backup_);
  }
  static void Remove() {
    ::SetFileAttributesW(SettingsFilePath().c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(SettingsFilePath().c_str());
    ::RemoveDirectoryW(SettingsFilePath().c_str());
  }

 private:
  std::optional<std::string> backup_;
};

// The text of a window of another process: WM_GETTEXT (GetWindowTextW would read only the
// caption the system keeps, not an edit control's text).
inline std::wstring Text(HWND h) {
  const LRESULT n = ::SendMessageW(h, WM_GETTEXTLENGTH, 0, 0);
  std::wstring s(static_cast<size_t>(n > 0 ? n : 0) + 1, L'\0');
  const LRESULT got = ::SendMessageW(h, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<size_t>(got > 0 ? got : 0));
  return s;
}

// Where windows stand on the screen.
inline RECT WindowRect(HWND h) {
  RECT rc{};
  ::GetWindowRect(h, &rc);
  return rc;
}

// The client area of a window, on the screen.
inline RECT ClientOnScreen(HWND h) {
  RECT rc{};
  ::GetClientRect(h, &rc);
  ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

inline RECT WorkAreaOf(HWND h) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  ::GetMonitorInfoW(::MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

inline bool InsideWorkArea(HWND h) {
  const RECT w = WindowRect(h), work = WorkAreaOf(h);
  return w.left >= work.left && w.top >= work.top && w.right <= work.right &&
         w.bottom <= work.bottom;
}

// Where a window stands against the work area, for a failure message.
inline std::string Placement(HWND h) {
  const RECT w = WindowRect(h), work = WorkAreaOf(h);
  auto text = [](const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + ".." + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
  };
  return "window " + text(w) + (InsideWorkArea(h) ? " inside" : " outside") + " the work area " +
         text(work);
}

inline int ScreenDpi() {
  HDC dc = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
  ::ReleaseDC(nullptr, dc);
  return dpi;
}

// Synthesized input: the pointer, clicks, keys.
// A mouse input at a point of the screen: the pointer moves there and, with a button flag
// (MOUSEEVENTF_LEFTDOWN, ...), the button goes down or up there. The button input carries the
// point itself: under Wine a pointer moved by one input can be put back where it stood before by
// the X events of another Wine process (an EnterNotify of the virtual desktop's window, read
// after the move, reports the old place as a move of its own), and a button input without a point
// would then press at the old place.
inline void MouseAt(DWORD button, int x, int y) {
  const int sw = ::GetSystemMetrics(SM_CXSCREEN) - 1, sh = ::GetSystemMetrics(SM_CYSCREEN) - 1;
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = x * 65535 / sw;
  in.mi.dy = y * 65535 / sh;
  in.mi.dwFlags = button | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ::SendInput(1, &in, sizeof in);
}

inline void MoveTo(int x, int y) {
  MouseAt(0, x, y);
}

inline POINT Middle(HWND h) {
  const RECT rc = WindowRect(h);
  return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// Keys and the clipboard as the Win32 tests use them.
using test::ClipboardText;
using test::SendKey;

inline void Press(WORD vk) {
  SendKey(vk, false);
  SendKey(vk, true);
}

// A key pressed while the modifiers are held: they go down in order and up in reverse.
inline void PressWith(std::initializer_list<WORD> modifiers, WORD vk) {
  test::PressCombination(modifiers, vk);
}

inline void PressWith(WORD modifier, WORD vk) {
  PressWith({modifier}, vk);
}

// The focus window of the thread that owns `h`.
inline HWND FocusOf(HWND h) {
  GUITHREADINFO gi{};
  gi.cbSize = sizeof gi;
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(h, nullptr), &gi))
    return nullptr;
  return gi.hwndFocus;
}

// A running quilvex.exe.
class Quilvex {
 public:
  Quilvex() = default;
  ~Quilvex() { Kill(); }

  bool Start() {
    std::wstring cmd = L"\"" + QuilvexExe() + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                          &pi_))
      return false;
    ::CloseHandle(pi_.hThread);
    pi_.hThread = nullptr;
    return true;
  }

  // Starts and waits until the window exists and the program waits in its loop.
  bool StartAndWait() {
    if (!Start())
      return false;
    if (!WaitUntil([&] { return FindForm() != nullptr; }, 10000))
      return false;
    // The start-up sequence has set the caption with the version; a sent message then comes back
    // once the thread takes messages again (its loop, or a message box that the sequence shows).
    if (!WaitUntil([&] { return Text(form_).size() > 11; }, 10000))
      return false;
    return Sync();
  }

  // A message sent to the window comes back: its thread has handled all that was queued before
  // and waits for messages again.
  bool Sync() const {
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(form_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
  }

  HWND FindForm() {
    form_ = nullptr;
    for (HWND h = ::FindWindowW(external::kMainWindowClass, nullptr); h;
         h = ::FindWindowExW(nullptr, h, external::kMainWindowClass, nullptr)) {
      DWORD pid = 0;
      ::GetWindowThreadProcessId(h, &pid);
      if (pid == pi_.dwProcessId) {
        form_ = h;
        break;
      }
    }
    return form_;
  }

  HWND Form() const { return form_; }
  HANDLE Process() const { return pi_.hProcess; }
  DWORD Pid() const { return pi_.dwProcessId; }

  bool Running() const {
    return pi_.hProcess && ::WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
  }

  std::optional<DWORD> WaitExit(int timeoutMs = 10000) {
    if (::WaitForSingleObject(pi_.hProcess, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0)
      return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(pi_.hProcess, &code);
    return code;
  }

  void Kill() {
    if (pi_.hProcess) {
      if (Running()) {
        ::TerminateProcess(pi_.hProcess, 1);
        ::WaitForSingleObject(pi_.hProcess, 5000);
      }
      ::CloseHandle(pi_.hProcess);
      pi_.hProcess = nullptr;
      if (!::FindWindowW(external::kMainWindowClass, nullptr))  // no other copy holds them
        ReleaseHotKeyAtoms();
    }
  }

  // The program keeps its hotkey atoms (TQHotKey1..100) to the end, and the global atom table
  // outlives it: give back what it left, so later tests in this desktop start clean.
  static void ReleaseHotKeyAtoms() {
    for (int slot = 1; slot <= 100; ++slot) {
      const std::wstring name = L"TQHotKey" + std::to_wstring(slot);
      for (int i = 0; i < 1000; ++i) {
        const ATOM atom = ::GlobalFindAtomW(name.c_str());
        if (!atom)
          break;
        ::GlobalDeleteAtom(atom);
      }
    }
  }

  // The tray icon's double-click, as the shell reports it. The rows are made the first time the
  // window opens, before it shows.
  bool OpenSettings(int timeoutMs = 5000) {
    ::PostMessageW(form_, ids::kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
    return WaitUntil([&] { return ::IsWindowVisible(form_) != FALSE; }, timeoutMs);
  }

  // The window's close box with nothing unsaved: the window hides to the tray.
  bool CloseToTray() const {
    ::PostMessageW(form_, WM_SYSCOMMAND, SC_CLOSE, 0);
    return WaitUntil([&] { return !::IsWindowVisible(form_); });
  }

  // Clicks into a control of the window and waits until it has the focus. The window is brought
  // to the front first, so that the click goes to the control and not to the activation. The
  // button goes down at the control's middle and up there once the press has put the focus into
  // the control; input sent after this returns comes after the release. A press that puts the
  // focus elsewhere fails, with what the driver saw written to the output.
  bool Focus(HWND control) const {
    if (!Activate())
      return false;
    const POINT at = Middle(control);
    MoveTo(at.x, at.y);
    MouseAt(MOUSEEVENTF_LEFTDOWN, at.x, at.y);
    const bool pressed = WaitUntil([&] { return FocusOf(form_) == control; }, 3000);
    MouseAt(MOUSEEVENTF_LEFTUP, at.x, at.y);
    if (!pressed)
      std::fprintf(stderr, "the click into control %p at %ld,%ld did not focus it: %s\n",
                   static_cast<void*>(control), at.x, at.y, InputState(at).c_str());
    return pressed;
  }

  // What the window's thread and the system show about the input, for a failure message.
  std::string InputState(POINT at) const {
    GUITHREADINFO gi{};
    gi.cbSize = sizeof gi;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(form_, nullptr), &gi);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    char text[256];
    std::snprintf(text, sizeof text,
                  "foreground %p, window %p, active %p, focus %p, capture %p, under the point %p, "
                  "pointer at %ld,%ld",
                  static_cast<void*>(::GetForegroundWindow()), static_cast<void*>(form_),
                  static_cast<void*>(gi.hwndActive), static_cast<void*>(gi.hwndFocus),
                  static_cast<void*>(gi.hwndCapture), static_cast<void*>(::WindowFromPoint(at)),
                  cursor.x, cursor.y);
    return text;
  }

  // The window brought to the front, as the task bar brings it, and active.
  bool Activate() const {
    if (::GetForegroundWindow() != form_)
      ::SetForegroundWindow(form_);
    return WaitUntil([&] { return ::GetForegroundWindow() == form_; }) && Sync();
  }

  HWND Child(HWND parent, int id) const { return ::GetDlgItem(parent, id); }
  HWND ToolBar() const { return Child(form_, ids::kToolBar); }
  HWND ScrollBox() const { return Child(form_, ids::kRowsBox); }
  HWND MethodGroup() const { return Child(ScrollBox(), ids::kMethodGroup); }
  HWND Method() const { return Child(MethodGroup(), ids::kMethod); }
  HWND Frame(int slot) const { return Child(ScrollBox(), ids::RowFrame(slot)); }
  HWND Edit(int slot) const { return Child(Frame(slot), ids::RowEdit(slot)); }
  HWND Label(int slot) const { return Child(Frame(slot), ids::RowLabel(slot)); }
  HWND HotKey(int slot) const { return Child(Frame(slot), ids::RowHotKey(slot)); }

  bool ButtonEnabled(int id) const {
    return ::SendMessageW(ToolBar(), TB_ISBUTTONENABLED, static_cast<WPARAM>(id), 0) != 0;
  }
  bool SaveEnabled() const { return ButtonEnabled(ids::kCmdSave); }
  bool CancelEnabled() const { return ButtonEnabled(ids::kCmdCancel); }

  // A click on a tool button, as the tool bar reports it to the window.
  void ClickTool(int id) const {
    ::PostMessageW(form_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(ToolBar()));
  }

 private:
  PROCESS_INFORMATION pi_{};
  HWND form_ = nullptr;
};

// The box of a settings file the program cannot open or create, as its error display shows the
// message: the system's reason for the code ends it, with one full stop.
inline std::wstring SettingsFileMessage(const wchar_t* what, DWORD code) {
  return std::wstring(what) + L" \"" + SettingsFilePath() + L"\". " +
         win32::W(win32::SystemErrorReason(code)) + L".";
}
inline std::wstring CannotOpenSettings(DWORD code) {
  return SettingsFileMessage(L"Cannot open file", code);
}
inline std::wstring CannotCreateSettings(DWORD code) {
  return SettingsFileMessage(L"Cannot create file", code);
}

// Whether a combination is free to register (false: another process holds it).
inline bool HotKeyFree(UINT modifiers, UINT vk) {
  if (!::RegisterHotKey(nullptr, 0xB000, modifiers, vk))
    return false;
  ::UnregisterHotKey(nullptr, 0xB000);
  return true;
}

// The bytes of a settings file as the program writes it (UTF-8 with a byte-order mark, CR LF,
// each section followed by an empty line): [Settings] with the method, the slots in the order
// they are added, and [Params] with the lines given, if any.
class SettingsFileText {
 public:
  explicit SettingsFileText(int method) : method_(method) {}
  SettingsFileText& Slot(int slot, const std::string& text, int hotKey) {
    slots_ += "[String" + std::to_string(slot) + "]\r\nText=" + text +
              "\r\nHotkey=" + std::to_string(hotKey) + "\r\n\r\n";
    return *this;
  }
  // One or more "name=value" lines of [Params], CR LF between them.
  SettingsFileText& Params(const std::string& lines) {
    if (!lines.empty())
      params_ += lines + "\r\n";
    return *this;
  }
  std::string Bytes() const {
    std::string file =
        "\xEF\xBB\xBF[Settings]\r\nMethod=" + std::to_string(method_) + "\r\n\r\n" + slots_;
    if (!params_.empty())
      file += "[Params]\r\n" + params_ + "\r\n";
    return file;
  }
  operator std::string() const { return Bytes(); }  // NOLINT: written where bytes are wanted

 private:
  int method_;
  std::string slots_;
  std::string params_;
};

// A settings file with one slot: the method, slot 1's text and shortcut code, and any lines
// for [Params].
inline std::string OneSlotSettings(int method, int hotKey, const std::string& text,
                                   const std::string& params = "") {
  return SettingsFileText(method).Slot(1, text, hotKey).Params(params);
}

}  // namespace quilvex::e2e
