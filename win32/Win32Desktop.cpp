#include "win32/Win32Desktop.h"

#include "base/Error.h"
#include "win32/Text.h"

#include <cstring>

namespace quilvex::win32 {

namespace {

// The system's text for an error, without the trailing period and line end, so that it reads
// as the end of a sentence of ours.
std::u16string ErrorReason(DWORD code) {
  std::u16string text = win32::SystemErrorText(code);
  while (!text.empty() && (text.back() <= u' ' || text.back() == u'.'))
    text.pop_back();
  return text;
}

// Closes the clipboard on every path out of SetClipboardText.
struct ClipboardSession {
  ~ClipboardSession() { ::CloseClipboard(); }
};

bool SendBounded(WindowHandle target, UINT message, WPARAM wParam, LPARAM lParam) {
  // SMTO_NORMAL keeps this thread answering messages sent to it meanwhile (a target that sends
  // back to us cannot deadlock); SMTO_ABORTIFHUNG gives up at once on a window the system
  // already knows to be hung.
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutW(reinterpret_cast<HWND>(target), message, wParam, lParam,
                               SMTO_NORMAL | SMTO_ABORTIFHUNG, kSendTimeoutMs, &result) != 0;
}

}  // namespace

void Win32Desktop::SetClipboardText(const std::u16string& text) {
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
      throw Error(u"Cannot open clipboard: " + ErrorReason(error));
    ::Sleep(kClipboardOpenStepMs);
  }
  ClipboardSession session;
  ::EmptyClipboard();
  // On success the clipboard owns the block; on failure it is still ours to free.
  if (!::SetClipboardData(CF_UNICODETEXT, block))
    throw Error(u"Out of system resources");
  owner.block = nullptr;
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

bool Win32Desktop::SendChar(WindowHandle target, char16_t unit) {
  return SendBounded(target, WM_CHAR, static_cast<WPARAM>(static_cast<std::uint16_t>(unit)), 0);
}

bool Win32Desktop::SendSetText(WindowHandle target, const std::u16string& text) {
  return SendBounded(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::W(text)));
}

bool Win32Desktop::SendPaste(WindowHandle target) {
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

void Win32Desktop::KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) {
  ::keybd_event(vk, scan, flags, 0);
}

bool Win32Desktop::IsKeyDown(std::uint8_t vk) {
  return (::GetAsyncKeyState(vk) & 0x8000) != 0;
}

std::uint64_t Win32Desktop::NowMs() {
  return ::GetTickCount64();
}

void Win32Desktop::SleepMs(std::uint32_t ms) {
  ::Sleep(ms);
}

}  // namespace quilvex::win32
