#pragma once
// Small tools the Wine tests, the end-to-end tests and the benchmarks share: bounded waiting while
// this thread's messages are handled, starting a helper program, reading the clipboard, pressing
// keys and recording the system's key events with a low-level keyboard hook.

#include <windows.h>

#include <cwchar>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quilvex::test {

inline void PumpMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// Polls `done` every few milliseconds, handling this thread's messages, for at most `ms`.
inline bool WaitFor(const std::function<bool()>& done, DWORD ms = 3000) {
  const ULONGLONG end = ::GetTickCount64() + ms;
  while (!done()) {
    if (::GetTickCount64() >= end)
      return false;
    PumpMessages();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

inline std::wstring ExeFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring s(path, n);
  return s.substr(0, s.find_last_of(L"\\/") + 1);
}

// A process this test started; ended (by its handle) when the object goes.
class ChildProcess {
 public:
  explicit ChildProcess(std::wstring commandLine) {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &si, &pi_)) {
      ::CloseHandle(pi_.hThread);
    } else {
      pi_ = {};
    }
  }
  ~ChildProcess() { End(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pi_.hProcess != nullptr; }
  DWORD Id() const { return pi_.dwProcessId; }
  // The process's first top-level window of the class (a visible one unless `hiddenToo`), once
  // it exists.
  HWND FindWindowOfClass(const wchar_t* cls, DWORD ms = 10000, bool hiddenToo = false) const {
    HWND found = nullptr;
    WaitFor(
        [&] {
          for (HWND w = ::FindWindowW(cls, nullptr); w;
               w = ::FindWindowExW(nullptr, w, cls, nullptr)) {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(w, &pid);
            if (pid == pi_.dwProcessId && (hiddenToo || ::IsWindowVisible(w))) {
              found = w;
              return true;
            }
          }
          return false;
        },
        ms);
    return found;
  }
  // Waits for the process to end by itself.
  bool WaitForExit(DWORD ms) const {
    return pi_.hProcess && ::WaitForSingleObject(pi_.hProcess, ms) == WAIT_OBJECT_0;
  }
  // Asks the window to close, then waits; ends the process if it does not go.
  void Close(HWND window) {
    if (!pi_.hProcess)
      return;
    if (window)
      ::PostMessageW(window, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(pi_.hProcess, 3000) != WAIT_OBJECT_0)
      ::TerminateProcess(pi_.hProcess, 1);
    End();
  }

 private:
  void End() {
    if (!pi_.hProcess)
      return;
    if (::WaitForSingleObject(pi_.hProcess, 0) != WAIT_OBJECT_0) {
      ::TerminateProcess(pi_.hProcess, 1);
      ::WaitForSingleObject(pi_.hProcess, 3000);
    }
    ::CloseHandle(pi_.hProcess);
    pi_ = {};
  }
  PROCESS_INFORMATION pi_{};
};

// Wine's Notepad, started for the tests of a suite: its window and its text field (null when it
// did not start). The process ends with the object.
struct NotepadProcess {
  std::unique_ptr<ChildProcess> process = std::make_unique<ChildProcess>(L"notepad.exe");
  HWND top = process->FindWindowOfClass(L"Notepad");
  HWND edit = top ? ::FindWindowExW(top, nullptr, L"Edit", nullptr) : nullptr;
};

// The processor time a process has used so far, in milliseconds.
inline double ProcessCpuMs(HANDLE process) {
  FILETIME created, exited, kernel, user;
  ::GetProcessTimes(process, &created, &exited, &kernel, &user);
  const auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
           10000.0;
  };
  return ms(kernel) + ms(user);
}

// The text of a control, also of another process (WM_GETTEXT; GetWindowTextW would not ask it).
inline std::wstring ControlText(HWND control) {
  const LRESULT n = ::SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(n > 0 ? n : 0) + 1, L'\0');
  const LRESULT got = ::SendMessageW(control, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                     reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

// The text of the clipboard; empty when it holds none (or stays held by another process).
inline std::wstring ClipboardText() {
  std::wstring text;
  for (int attempt = 0; attempt < 50 && !::OpenClipboard(nullptr); ++attempt)
    ::Sleep(10);
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (auto* p = static_cast<const wchar_t*>(::GlobalLock(data))) {
      text = p;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

// Puts text on the clipboard (nothing happens when the clipboard cannot be opened).
inline void SetClipboardText(const std::wstring& text) {
  for (int attempt = 0; attempt < 50 && !::OpenClipboard(nullptr); ++attempt)
    ::Sleep(10);
  ::EmptyClipboard();
  HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (mem) {
    std::wmemcpy(static_cast<wchar_t*>(::GlobalLock(mem)), text.c_str(), text.size() + 1);
    ::GlobalUnlock(mem);
    if (!::SetClipboardData(CF_UNICODETEXT, mem))
      ::GlobalFree(mem);
  }
  ::CloseClipboard();
}

// The DWORD that the clipboard holds in the registered format `name`; none when it holds no
// such format.
inline std::optional<DWORD> ClipboardDword(const wchar_t* name) {
  std::optional<DWORD> value;
  for (int attempt = 0; attempt < 50 && !::OpenClipboard(nullptr); ++attempt)
    ::Sleep(10);
  const UINT format = ::RegisterClipboardFormatW(name);
  if (HANDLE data = format ? ::GetClipboardData(format) : nullptr) {
    if (::GlobalSize(data) >= sizeof(DWORD)) {
      if (auto* p = static_cast<const DWORD*>(::GlobalLock(data))) {
        value = *p;
        ::GlobalUnlock(data);
      }
    }
  }
  ::CloseClipboard();
  return value;
}

inline void SendKey(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  ::SendInput(1, &in, sizeof(in));
}

// Presses the modifiers in order, taps the key, releases the modifiers in reverse.
inline void PressCombination(const std::vector<WORD>& modifiers, WORD key) {
  for (WORD m : modifiers)
    SendKey(m, false);
  SendKey(key, false);
  SendKey(key, true);
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
    SendKey(*it, true);
}

// A low-level keyboard hook on a thread of its own (which runs the message loop the hook needs),
// recording "down 11", "up 56", ... for every key event of the whole desktop. Given a delay, it
// also holds up every synthesized key event that long before letting it go on, as the slow hook
// of a key remapper or a remote-desktop client does.
class KeyRecorder {
 public:
  explicit KeyRecorder(DWORD holdSynthesizedMs = 0) : holdMs_(holdSynthesizedMs) {
    thread_ = std::thread([this] { Run(); });
    WaitFor([this] { return ready_.load(); });
  }
  ~KeyRecorder() {
    ::PostThreadMessageW(threadId_.load(), WM_QUIT, 0, 0);
    thread_.join();
  }
  bool Ready() const { return hooked_.load(); }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  // Every event put in before this call, once the hook has seen them all: the hook sees the
  // input in the order it went in, so a marker key's release put in last and seen means nothing
  // is still on its way. The marker is left out.
  std::vector<std::string> EventsSoFar() {
    SendKey(kMarkerKey, true);
    const std::string marker = Line(true, kMarkerKey);
    std::vector<std::string> seen;
    WaitFor([&] {
      seen = Events();
      return std::find(seen.begin(), seen.end(), marker) != seen.end();
    });
    seen.erase(std::remove(seen.begin(), seen.end(), marker), seen.end());
    return seen;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
  }

 private:
  // F24: no keyboard has it, and a release of a key that is up changes nothing.
  static constexpr WORD kMarkerKey = VK_F24;
  // "down 11", "up 56": how an event is recorded.
  static std::string Line(bool up, DWORD vk) {
    char line[32];
    wsprintfA(line, "%s %02X", up ? "up" : "down", static_cast<unsigned>(vk));
    return line;
  }
  static LRESULT CALLBACK Proc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && instance_) {
      const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
      const std::string line = Line(wp == WM_KEYUP || wp == WM_SYSKEYUP, k->vkCode);
      {
        std::lock_guard<std::mutex> lock(instance_->mutex_);
        instance_->events_.push_back(line);
      }
      if (instance_->holdMs_ != 0 && (k->flags & LLKHF_INJECTED))
        ::Sleep(instance_->holdMs_);
    }
    return ::CallNextHookEx(nullptr, code, wp, lp);
  }
  void Run() {
    instance_ = this;
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // make the queue before anyone posts
    threadId_ = ::GetCurrentThreadId();
    HHOOK hook = ::SetWindowsHookExW(WH_KEYBOARD_LL, Proc, ::GetModuleHandleW(nullptr), 0);
    hooked_ = hook != nullptr;
    ready_ = true;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
      ::DispatchMessageW(&msg);
    if (hook)
      ::UnhookWindowsHookEx(hook);
    instance_ = nullptr;
  }
  static inline KeyRecorder* instance_ = nullptr;
  DWORD holdMs_;
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  std::atomic<bool> ready_{false};
  std::atomic<bool> hooked_{false};
  std::mutex mutex_;
  std::vector<std::string> events_;
};

}  // namespace quilvex::test
