#include "win32/Win32Desktop.h"

#include "base/Error.h"
#include "win32/Text.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace quilvex::win32 {

namespace {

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

}  // namespace

namespace {

// `refused` (when given) tells whether the token was kept from this program.
std::optional<std::uint32_t> IntegrityOf(HANDLE process, bool* refused = nullptr) {
  HANDLE tokenHandle = nullptr;
  if (!::OpenProcessToken(process, TOKEN_QUERY, &tokenHandle)) {
    if (refused)
      *refused = ::GetLastError() == ERROR_ACCESS_DENIED;
    return std::nullopt;
  }
  const UniqueKernelHandle token(tokenHandle);
  // TOKEN_MANDATORY_LABEL and its SID: a mandatory-label SID has one sub-authority.
  alignas(TOKEN_MANDATORY_LABEL) unsigned char
      buffer[sizeof(TOKEN_MANDATORY_LABEL) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  if (!::GetTokenInformation(token.Get(), TokenIntegrityLevel, buffer, sizeof buffer, &size))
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
  const UniqueKernelHandle process(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process)
    return std::nullopt;
  return IntegrityOf(process.Get());
}

namespace {

constexpr wchar_t kClipboardOwnerClass[] = L"QuilvexClipboardOwner";

// The clipboard opened by `owner`, tried again while other programs hold it for a moment
// (clipboard managers, password managers and remote-desktop clients open it all the time).
ClipboardOpening OpenClipboardOrThrow(HWND owner) {
  ClipboardOpening opening =
      ClipboardOpening::Open(owner, kClipboardOpenWaitMs, kClipboardOpenStepMs);
  if (!opening)
    throw Error(u"Cannot open clipboard: " + SystemErrorReason(::GetLastError()));
  return opening;
}

}  // namespace

Win32Desktop::~Win32Desktop() {
  StopKeyWatch();
  // The window goes first: a text still offered on request is made for the clipboard on its way
  // (WM_RENDERALLFORMATS), while this object is whole.
  owner_.Reset();
}

HWND Win32Desktop::ClipboardOwner() {
  if (owner_)
    return owner_.Get();
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClipboardOwnerClass;
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  if (!registered)
    return nullptr;
  owner_.Reset(::CreateWindowExW(0, kClipboardOwnerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr));
  if (owner_)
    ::SetWindowLongPtrW(owner_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return owner_.Get();
}

LRESULT CALLBACK Win32Desktop::OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Win32Desktop*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self)
    return ::DefWindowProcW(window, message, wParam, lParam);
  // No exception crosses the system's frames: what fails here leaves the clipboard as it is.
  try {
    return self->OwnerMessage(window, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

LRESULT Win32Desktop::OwnerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_RENDERFORMAT:
      // Another program (or this one) asked for the text inside its opening of the clipboard:
      // the window that has it open tells whose request it is. A program that opened it without
      // a window is served but not known.
      if (wParam == CF_UNICODETEXT) {
        DWORD process = 0;
        if (HWND asking = ::GetOpenClipboardWindow())
          ::GetWindowThreadProcessId(asking, &process);
        if (process != 0)
          requesters_.push_back(process);
        RenderText();
      }
      return 0;
    case WM_RENDERALLFORMATS: {
      // This window goes while its text is still offered: it is made now, so that the clipboard
      // keeps what the user saw go out.
      ClipboardOpening opening = ClipboardOpening::Open(window, kClipboardOpenWaitMs);
      if (opening && ::GetClipboardOwner() == window)
        RenderText();
      return 0;
    }
    case WM_DESTROYCLIPBOARD:
      // Another program emptied the clipboard for its own copy: the snippet is gone.
      if (!emptying_)
        ForgetSnippet();
      return 0;
    case WM_TIMER:
      if (wParam == kClipboardClearTimer) {
        ::KillTimer(window, kClipboardClearTimer);
        ClearNow();
        return 0;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void Win32Desktop::RenderText() {
  if (pendingText_.empty())
    return;
  const std::u16string& text = pendingText_;
  if (PutClipboardBlock(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t))) {
    pendingText_.clear();
    renderedSince_ = true;
  }
}

void Win32Desktop::ForgetSnippet() {
  snippet_ = false;
  pendingText_.clear();
  requesters_.clear();
}

bool Win32Desktop::HoldsSnippet() {
  if (!snippet_ || !owner_ || ::GetClipboardOwner() != owner_.Get())
    return false;
  // Every copy of another program empties the clipboard first, which takes the ownership from
  // this window and moves the sequence number. Making the text on request may move the number
  // too (the system counts the data that arrives): once that happened, the ownership alone tells.
  return renderedSince_ || ::GetClipboardSequenceNumber() == snippetSequence_;
}

void Win32Desktop::SetClipboardText(const std::u16string& text, ClipboardHistory history,
                                    ClipboardRendering rendering) {
  // The new content is made ready before the clipboard is opened: whatever fails on the way
  // leaves the user's clipboard as it was.
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);  // with the terminating zero
  UniqueGlobal block;
  if (rendering == ClipboardRendering::kNow) {
    block = GlobalCopy(text.c_str(), bytes);
    if (!block)
      throw Error(u"Out of system resources");
  }
  HWND owner = ClipboardOwner();
  ClipboardOpening opening = OpenClipboardOrThrow(owner);
  emptying_ = true;
  ::EmptyClipboard();
  emptying_ = false;
  ForgetSnippet();
  // The markers go first: a clipboard manager that reads the text as soon as it is there finds
  // them with it. Should anything fail after the clipboard was emptied, it is emptied again
  // before it is closed, so that no text without its markers is left.
  bool put = true;
  if (history == ClipboardHistory::kKeepOut) {
    const DWORD zero = 0;
    for (const wchar_t* name : kPrivacyFormats) {
      const UINT format = ::RegisterClipboardFormatW(name);
      put = put && format != 0 && PutClipboardBlock(format, &zero, sizeof zero);
    }
  }
  if (put && rendering == ClipboardRendering::kOnRequest && owner) {
    // Offered now, made when a program asks for it (WM_RENDERFORMAT).
    pendingText_ = text;
    // SetClipboardData answers null for a format offered without data, success or not.
    ::SetClipboardData(CF_UNICODETEXT, nullptr);
    put = ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
  } else if (put) {
    if (!block)
      block = GlobalCopy(text.c_str(), bytes);
    put = block && ::SetClipboardData(CF_UNICODETEXT, block.Get());
    if (put)
      block.Release();
  }
  if (!put) {
    emptying_ = true;
    ::EmptyClipboard();
    emptying_ = false;
    ForgetSnippet();
    throw Error(u"Out of system resources");
  }
  opening.Close();
  snippet_ = true;
  snippetSequence_ = ::GetClipboardSequenceNumber();
  renderedSince_ = false;
  requesters_.clear();
}

bool Win32Desktop::KeepClipboard() {
  ClipboardOpening opening =
      ClipboardOpening::Open(ClipboardOwner(), kClipboardOpenWaitMs, kClipboardOpenStepMs);
  if (!opening)
    return false;
  // The snippet put there last is no content of the user's: the copy from before it stays.
  if (HoldsSnippet())
    return kept_.has_value();
  kept_ = ClipboardCopy::Take();
  return true;
}

bool Win32Desktop::SnippetOnClipboard() {
  // Read without opening the clipboard: the program that reads it may have it open.
  return HoldsSnippet();
}

bool Win32Desktop::SnippetRequestedBy(std::uint32_t process) {
  return std::find(requesters_.begin(), requesters_.end(), process) != requesters_.end();
}

bool Win32Desktop::RestoreClipboard() {
  std::optional<ClipboardCopy> copy = std::exchange(kept_, std::nullopt);
  if (!copy)
    return false;
  // The program that asked for the text may still have the clipboard open: the opening waits for
  // it. With the clipboard open, nobody can copy between the check and the restore.
  ClipboardOpening opening =
      ClipboardOpening::Open(ClipboardOwner(), kClipboardOpenWaitMs, kClipboardOpenStepMs);
  if (!opening || !HoldsSnippet())
    return false;
  emptying_ = true;
  ::EmptyClipboard();
  emptying_ = false;
  ForgetSnippet();
  copy->PutBack();
  return true;
}

void Win32Desktop::ClearClipboardAfter(std::uint32_t seconds) {
  HWND owner = ClipboardOwner();
  if (!owner)
    return;
  ::KillTimer(owner, kClipboardClearTimer);
  if (seconds != 0)
    ::SetTimer(owner, kClipboardClearTimer, seconds * 1000u, nullptr);
}

void Win32Desktop::ClearNow() {
  if (!snippet_)
    return;
  ClipboardOpening opening =
      ClipboardOpening::Open(owner_.Get(), kClipboardOpenWaitMs, kClipboardOpenStepMs);
  if (!opening) {
    // Another program holds the clipboard: the secret must still go, a moment later.
    ::SetTimer(owner_.Get(), kClipboardClearTimer, kClipboardClearRetryMs, nullptr);
    return;
  }
  if (!HoldsSnippet()) {
    ForgetSnippet();
    return;
  }
  emptying_ = true;
  ::EmptyClipboard();
  emptying_ = false;
  ForgetSnippet();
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
  const UniqueKernelHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  if (!process) {
    target.refusesQuery = ::GetLastError() == ERROR_ACCESS_DENIED;
    return target;
  }
  FILETIME created, exited, kernel, user;
  if (::GetProcessTimes(process.Get(), &created, &exited, &kernel, &user))
    target.started = FileTimeValue(created);
  target.integrity = IntegrityOf(process.Get(), &target.refusesQuery);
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
  hook_.Reset(::SetWindowsHookExW(WH_KEYBOARD_LL, WatchProc, ::GetModuleHandleW(nullptr), 0));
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
  hook_.Reset();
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
