#include "win32/Win32Desktop.h"

#include "base/Error.h"
#include "win32/Text.h"

#include <cstring>
#include <vector>

namespace quilvex::win32 {

namespace {

// Closes the clipboard on every path out of SetClipboardText.
struct ClipboardSession {
  ~ClipboardSession() { ::CloseClipboard(); }
};

SendOutcome SendBounded(WindowHandle target, UINT message, WPARAM wParam, LPARAM lParam) {
  // SMTO_NORMAL keeps this thread answering messages sent to it meanwhile (a target that sends
  // back to us cannot deadlock); SMTO_ABORTIFHUNG gives up at once on a window the system
  // already knows to be hung.
  DWORD_PTR result = 0;
  ::SetLastError(ERROR_SUCCESS);
  if (::SendMessageTimeoutW(reinterpret_cast<HWND>(target), message, wParam, lParam,
                            SMTO_NORMAL | SMTO_ABORTIFHUNG, kSendTimeoutMs, &result) != 0)
    return SendOutcome::kHandled;
  // User Interface Privilege Isolation refuses most messages to a window of a process with a
  // higher integrity level.
  return ::GetLastError() == ERROR_ACCESS_DENIED ? SendOutcome::kRefused : SendOutcome::kNoAnswer;
}

// Puts a registered format holding the DWORD `value` on the open clipboard.
void SetClipboardDword(const wchar_t* formatName, DWORD value) {
  const UINT format = ::RegisterClipboardFormatW(formatName);
  if (format == 0)
    return;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof value);
  if (!block)
    throw Error(u"Out of system resources");
  void* memory = ::GlobalLock(block);
  if (!memory) {
    ::GlobalFree(block);
    throw Error(u"Out of system resources");
  }
  std::memcpy(memory, &value, sizeof value);
  ::GlobalUnlock(block);
  if (!::SetClipboardData(format, block)) {
    ::GlobalFree(block);
    throw Error(u"Out of system resources");
  }
}

// The side of a modifier that a hook reports by its generic key (Wine does; Windows reports the
// side): the extended flag tells the right Ctrl and Alt, the scan code the right Shift.
std::uint8_t SidedKey(const KBDLLHOOKSTRUCT& key) {
  const bool extended = (key.flags & LLKHF_EXTENDED) != 0;
  switch (key.vkCode) {
    case VK_CONTROL:
      return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU:
      return extended ? VK_RMENU : VK_LMENU;
    case VK_SHIFT:
      return key.scanCode == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    default:
      return static_cast<std::uint8_t>(key.vkCode);
  }
}

std::uint64_t FileTimeValue(const FILETIME& t) {
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// Closes a handle on every path out.
struct HandleCloser {
  HANDLE handle;
  ~HandleCloser() {
    if (handle)
      ::CloseHandle(handle);
  }
};

}  // namespace

namespace {

// `refused` (when given) tells whether the token was kept from this program.
std::optional<std::uint32_t> IntegrityOf(HANDLE process, bool* refused = nullptr) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) {
    if (refused)
      *refused = ::GetLastError() == ERROR_ACCESS_DENIED;
    return std::nullopt;
  }
  HandleCloser tokenCloser{token};
  // TOKEN_MANDATORY_LABEL and its SID: a mandatory-label SID has one sub-authority.
  alignas(TOKEN_MANDATORY_LABEL) unsigned char
      buffer[sizeof(TOKEN_MANDATORY_LABEL) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  if (!::GetTokenInformation(token, TokenIntegrityLevel, buffer, sizeof buffer, &size))
    return std::nullopt;
  const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer);
  PSID sid = label->Label.Sid;
  if (!sid || !::IsValidSid(sid) || *::GetSidSubAuthorityCount(sid) == 0)
    return std::nullopt;
  return static_cast<std::uint32_t>(
      *::GetSidSubAuthority(sid, static_cast<DWORD>(*::GetSidSubAuthorityCount(sid) - 1)));
}

}  // namespace

std::optional<std::uint32_t> ProcessIntegrity(DWORD processId) {
  // The limited right is granted for processes of higher integrity too, and is all a token
  // query needs.
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process)
    return std::nullopt;
  HandleCloser processCloser{process};
  return IntegrityOf(process);
}

void Win32Desktop::SetClipboardText(const std::u16string& text, ClipboardHistory history) {
  // The new content is made ready before the clipboard is opened: whatever fails on the way
  // leaves the user's clipboard as it was.
  const SIZE_T bytes = text.size() * sizeof(char16_t) + sizeof(char16_t);
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block)
    throw Error(u"Out of system resources");
  // Frees the block unless the clipboard has taken it.
  struct BlockOwner {
    HGLOBAL block;
    ~BlockOwner() {
      if (block)
        ::GlobalFree(block);
    }
  } owner{block};
  void* memory = ::GlobalLock(block);
  if (!memory)
    throw Error(u"Out of system resources");
  std::memcpy(memory, text.c_str(), bytes);  // the text and its terminating zero
  ::GlobalUnlock(block);

  // Clipboard managers, password managers and remote-desktop clients open the clipboard for a
  // moment, all the time: opening is tried again in short steps before it counts as failed.
  const ULONGLONG start = ::GetTickCount64();
  while (!::OpenClipboard(owner_)) {
    const DWORD error = ::GetLastError();
    if (::GetTickCount64() - start >= kClipboardOpenWaitMs)
      throw Error(u"Cannot open clipboard: " + SystemErrorReason(error));
    ::Sleep(kClipboardOpenStepMs);
  }
  ClipboardSession session;
  ::EmptyClipboard();
  // On success the clipboard owns the block; on failure it is still ours to free.
  if (!::SetClipboardData(CF_UNICODETEXT, block))
    throw Error(u"Out of system resources");
  owner.block = nullptr;
  if (history == ClipboardHistory::kKeepOut) {
    SetClipboardDword(kNoHistoryFormat, 0);
    SetClipboardDword(kNoCloudFormat, 0);
  }
}

TargetProcess Win32Desktop::ForegroundProcess() {
  TargetProcess target;
  HWND foreground = ::GetForegroundWindow();
  DWORD id = 0;
  if (!foreground || !::GetWindowThreadProcessId(foreground, &id) || id == 0)
    return target;
  target.id = id;
  // The limited right is granted for processes of higher integrity too; a process that refuses
  // even that (a protected process) keeps this program out as surely as an elevated one.
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (!process) {
    target.refusesQuery = ::GetLastError() == ERROR_ACCESS_DENIED;
    return target;
  }
  HandleCloser closer{process};
  FILETIME created, exited, kernel, user;
  if (::GetProcessTimes(process, &created, &exited, &kernel, &user))
    target.started = FileTimeValue(created);
  target.integrity = IntegrityOf(process, &target.refusesQuery);
  return target;
}

std::optional<std::uint32_t> Win32Desktop::OwnIntegrity() {
  if (!ownIntegrity_)
    ownIntegrity_ = ProcessIntegrity(::GetCurrentProcessId());
  return *ownIntegrity_;
}

WindowHandle Win32Desktop::ForegroundWindow() {
  return reinterpret_cast<WindowHandle>(::GetForegroundWindow());
}

std::uint32_t Win32Desktop::WindowProcess(WindowHandle window) {
  DWORD id = 0;
  if (!::GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &id))
    return 0;
  return id;
}

std::u16string Win32Desktop::WindowClass(WindowHandle window) {
  // Class names are at most 256 characters long.
  wchar_t name[257];
  const int length = ::GetClassNameW(reinterpret_cast<HWND>(window), name, 257);
  return length > 0 ? U16(name, static_cast<std::size_t>(length)) : std::u16string();
}

WindowHandle Win32Desktop::FocusWindow() {
  HWND foreground = ::GetForegroundWindow();
  if (!foreground)
    return 0;
  const DWORD thread = ::GetWindowThreadProcessId(foreground, nullptr);
  GUITHREADINFO info{};
  static_assert(sizeof(GUITHREADINFO) == 72, "GUITHREADINFO of a 64-bit process");
  info.cbSize = 72;
  if (!::GetGUIThreadInfo(thread, &info))
    return 0;
  return reinterpret_cast<WindowHandle>(info.hwndFocus);
}

SendOutcome Win32Desktop::SendChar(WindowHandle target, char16_t unit) {
  return SendBounded(target, WM_CHAR, static_cast<WPARAM>(static_cast<std::uint16_t>(unit)), 0);
}

SendOutcome Win32Desktop::SendSetText(WindowHandle target, const std::u16string& text) {
  return SendBounded(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::W(text)));
}

SendOutcome Win32Desktop::SendPaste(WindowHandle target) {
  return SendBounded(target, WM_PASTE, 0, 0);
}

void Win32Desktop::ProcessMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit belongs to the main message loop: leave it for that loop to see.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

std::uint32_t Win32Desktop::MapVirtualKey(std::uint16_t vk) {
  return ::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
}

std::size_t Win32Desktop::SendKeys(std::span<const KeyInput> keys) {
  if (keys.empty())
    return 0;
  // One SendInput call: the system puts its events into the input stream one after the other,
  // with no key or mouse event of the user or another program between them.
  std::vector<INPUT> inputs(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    inputs[i].type = INPUT_KEYBOARD;
    inputs[i].ki.wVk = keys[i].vk;
    inputs[i].ki.wScan = keys[i].scan;
    inputs[i].ki.dwFlags = keys[i].flags;
    inputs[i].ki.time = 0;
    inputs[i].ki.dwExtraInfo = kOwnKeyMark;
  }
  // It answers how many events it inserted: fewer than given when the input is blocked, by
  // BlockInput of another thread or by User Interface Privilege Isolation (a program in front
  // with a higher integrity level); it tells neither cause apart from the other.
  return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool Win32Desktop::IsKeyDown(std::uint8_t vk) {
  return (::GetAsyncKeyState(vk) & 0x8000) != 0;
}

KeyboardLayoutId Win32Desktop::ForegroundKeyboardLayout() {
  // Each thread has its own layout (the user may switch it per window): the keys must be those
  // of the thread that reads them. Thread 0 is this one.
  HWND foreground = ::GetForegroundWindow();
  const DWORD thread = foreground ? ::GetWindowThreadProcessId(foreground, nullptr) : 0;
  return reinterpret_cast<KeyboardLayoutId>(::GetKeyboardLayout(thread));
}

std::int16_t Win32Desktop::KeyForCharacter(char16_t character, KeyboardLayoutId layout) {
  return ::VkKeyScanExW(static_cast<wchar_t>(character), reinterpret_cast<HKL>(layout));
}

std::uint16_t Win32Desktop::LayoutScanCode(std::uint8_t vk, KeyboardLayoutId layout) {
  return static_cast<std::uint16_t>(
      ::MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, reinterpret_cast<HKL>(layout)) & 0xFFFF);
}

KeyOutput Win32Desktop::OutputOfKey(std::uint8_t vk, std::uint8_t shift, bool capsLock,
                                    KeyboardLayoutId layout) {
  const HKL hkl = reinterpret_cast<HKL>(layout);
  BYTE state[256] = {};
  if (shift & 0x01)
    state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
  if (shift & 0x02)
    state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
  if (shift & 0x04)
    state[VK_MENU] = state[VK_RMENU] = 0x80;
  if (capsLock)
    state[VK_CAPITAL] = 0x01;  // toggled
  // Flag 4 keeps the keyboard state of this thread as it is (Windows 10 1607 and later); older
  // systems keep a dead key pending in it, which the space below takes away. The state is this
  // thread's only: the target's keyboard is not touched either way.
  constexpr UINT kKeepKeyboardState = 0x4;
  wchar_t out[8] = {};
  const int n = ::ToUnicodeEx(vk, ::MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, hkl), state, out, 8,
                              kKeepKeyboardState, hkl);
  if (n < 0) {
    BYTE none[256] = {};
    for (int tries = 0; tries < 2; ++tries) {
      if (::ToUnicodeEx(VK_SPACE, ::MapVirtualKeyExW(VK_SPACE, MAPVK_VK_TO_VSC, hkl), none, out, 8,
                        kKeepKeyboardState, hkl) >= 0)
        break;
    }
    return {0, true};
  }
  return {n == 1 ? static_cast<char16_t>(out[0]) : u'\0', false};
}

bool Win32Desktop::IsCapsLockOn() {
  // The toggle is kept per thread but follows the system's for a thread that takes no keyboard
  // input of its own, as this program's does while a hotkey is handled.
  return (::GetKeyState(VK_CAPITAL) & 0x0001) != 0;
}

bool Win32Desktop::StartKeyWatch() {
  StopKeyWatch();
  if (watching_ != nullptr)
    return false;  // another desktop object follows the keyboard
  ownSeen_ = 0;
  watching_ = this;
  hook_ = ::SetWindowsHookExW(WH_KEYBOARD_LL, WatchProc, ::GetModuleHandleW(nullptr), 0);
  if (!hook_) {
    watching_ = nullptr;
    return false;
  }
  // The modifiers down now are the user's. The hook is set first: an event it has missed is in
  // the key state already, and the hook reports only what comes after (its calls wait for this
  // thread to take messages).
  userDown_.fill(false);
  for (const std::uint8_t vk : kSidedModifiers)
    userDown_[vk] = IsKeyDown(vk);
  return true;
}

void Win32Desktop::StopKeyWatch() {
  if (hook_) {
    ::UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
  }
  if (watching_ == this)
    watching_ = nullptr;
}

LRESULT CALLBACK Win32Desktop::WatchProc(int code, WPARAM wParam, LPARAM lParam) {
  // The system calls the hook on this thread while it waits for messages (during SleepMs and
  // the key events, which Wine sends only once the hooks have seen them), and only counts here.
  if (code == HC_ACTION && watching_ != nullptr) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (key->dwExtraInfo == kOwnKeyMark)
      ++watching_->ownSeen_;
    else if (key->vkCode < 256)
      watching_->userDown_[SidedKey(*key)] = (key->flags & LLKHF_UP) == 0;
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

bool Win32Desktop::IsHeldByUser(std::uint8_t vk) {
  if (!hook_)
    return IsKeyDown(vk);
  return userDown_[vk];
}

std::uint32_t Win32Desktop::OwnKeysSeen() {
  return ownSeen_;
}

std::uint64_t Win32Desktop::NowMs() {
  return ::GetTickCount64();
}

void Win32Desktop::SleepMs(std::uint32_t ms) {
  // Messages sent to this thread (the key watch's hook calls among them) are handled while it
  // waits; posted messages wait for the message loop. A hook that is not answered holds up
  // every key of the desktop.
  const ULONGLONG end = ::GetTickCount64() + ms;
  for (;;) {
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    const ULONGLONG now = ::GetTickCount64();
    if (now >= end)
      return;
    ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_SENDMESSAGE, 0);
  }
}

}  // namespace quilvex::win32
