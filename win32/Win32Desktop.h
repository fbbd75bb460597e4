#pragma once
// The real desktop behind text insertion: the system clipboard, the foreground program's focus
// window, messages with a bounded wait, this thread's message queue and synthesized keys.

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Desktop.h"
#include "win32/Clipboard.h"
#include "win32/Handles.h"
#include "win32/Win32KeyboardLayouts.h"

namespace quilvex::win32 {

// How long SetClipboardText tries to open a clipboard that another program holds, and the pause
// between tries. Other programs hold it for some milliseconds up to a few hundred; half a second
// outlasts them and is still a short wait for the user.
inline constexpr unsigned kClipboardOpenWaitMs = 500;
inline constexpr unsigned kClipboardOpenStepMs = 10;

// The extra information that marks the key events this program synthesizes, so that a
// low-level keyboard hook tells them from the user's.
inline constexpr ULONG_PTR kOwnKeyMark = 0x51564C58;  // "QVLX"

// The registered clipboard formats by which Windows 10 and later keep a clipboard text out of
// the clipboard history and the cloud clipboard, each a DWORD 0 (as password managers mark
// their clipboard data). Older systems do not know them and ignore them.
inline constexpr wchar_t kNoHistoryFormat[] = L"CanIncludeInClipboardHistory";
inline constexpr wchar_t kNoCloudFormat[] = L"CanUploadToCloudClipboard";
// The formats that clipboard managers and viewers look for to leave a content alone (named so by
// Windows' documentation and by the managers' own); any data, a DWORD 0 here.
inline constexpr wchar_t kNoMonitorFormat[] = L"ExcludeClipboardContentFromMonitorProcessing";
inline constexpr wchar_t kViewerIgnoreFormat[] = L"Clipboard Viewer Ignore";
// All four, in the order they go onto the clipboard, before the text.
inline constexpr const wchar_t* kPrivacyFormats[] = {kNoMonitorFormat, kViewerIgnoreFormat,
                                                     kNoHistoryFormat, kNoCloudFormat};

// The timer of the clipboard owner window that clears a snippet, and how soon a clearing that
// found the clipboard held by another program tries again.
inline constexpr UINT_PTR kClipboardClearTimer = 1;
inline constexpr UINT kClipboardClearRetryMs = 1000;

// The integrity level of a process's token (the last sub-authority of its level SID:
// SECURITY_MANDATORY_MEDIUM_RID and so on); none when the process or its token cannot be read.
std::optional<std::uint32_t> ProcessIntegrity(DWORD processId);

class Win32Desktop final : public IDesktop {
 public:
  // The clipboard is opened, and so owned, by a hidden message-only window of the desktop's own,
  // made on first use on the thread that runs the presses (the main thread): it makes the text
  // offered on request, tells who asked for it, and runs the clearing's timer, which the main
  // message loop (and any modal loop, a message box, the settings window's) dispatches.
  Win32Desktop() = default;
  ~Win32Desktop() override;
  Win32Desktop(const Win32Desktop&) = delete;
  Win32Desktop& operator=(const Win32Desktop&) = delete;

  // The window that owns the clipboard while it holds a snippet (made now if it was not yet).
  HWND ClipboardOwner();

  void SetClipboardText(const std::u16string& text, ClipboardHistory history,
                        ClipboardRendering rendering) override;
  bool KeepClipboard() override;
  bool SnippetOnClipboard() override;
  bool SnippetRequestedBy(std::uint32_t process) override;
  bool RestoreClipboard() override;
  void ClearClipboardAfter(std::uint32_t seconds) override;
  WindowHandle FocusWindow() override;
  WindowHandle ForegroundWindow() override;
  std::uint32_t WindowProcess(WindowHandle window) override;
  std::u16string WindowClass(WindowHandle window) override;
  TargetProcess ForegroundProcess() override;
  std::optional<std::uint32_t> OwnIntegrity() override;
  SendOutcome SendChar(WindowHandle target, char16_t unit) override;
  SendOutcome SendSetText(WindowHandle target, const std::u16string& text) override;
  SendOutcome SendPaste(WindowHandle target) override;
  void ProcessMessages() override;
  std::uint32_t MapVirtualKey(std::uint16_t vk) override;
  std::size_t SendKeys(std::span<const KeyInput> keys) override;
  bool IsKeyDown(std::uint8_t vk) override;
  IKeyboardLayouts& KeyboardLayouts() override { return layouts_; }
  bool IsCapsLockOn() override;
  bool StartKeyWatch() override;
  void StopKeyWatch() override;
  bool IsHeldByUser(std::uint8_t vk) override;
  std::uint32_t OwnKeysSeen() override;
  std::uint64_t NowMs() override;
  void SleepMs(std::uint32_t ms) override;

 private:
  static LRESULT CALLBACK WatchProc(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OwnerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // With the clipboard open: whether it holds the snippet put there last.
  bool HoldsSnippet();
  // The snippet's text made for a program that asked for it (WM_RENDERFORMAT).
  void RenderText();
  void ClearNow();
  void ForgetSnippet();

  Win32KeyboardLayouts layouts_;
  UniqueWindow owner_;
  // The snippet put on the clipboard last: the clipboard's sequence number after it was put there,
  // whether its text waits to be made on request (kept here until then), who asked for it, and
  // whether a text made on request may have moved the number since.
  bool snippet_ = false;
  DWORD snippetSequence_ = 0;
  bool renderedSince_ = false;
  std::u16string pendingText_;
  std::vector<DWORD> requesters_;
  bool emptying_ = false;  // the clipboard is emptied by this program
  // The content kept for RestoreClipboard.
  std::optional<ClipboardCopy> kept_;
  std::optional<std::optional<std::uint32_t>> ownIntegrity_;  // read on first use
  // The low-level keyboard hook while the keyboard is followed; its procedure finds this
  // object through watching_ (one desktop follows the keyboard at a time).
  UniqueHook hook_;
  static inline Win32Desktop* watching_ = nullptr;
  std::array<bool, 256> userDown_{};
  std::uint32_t ownSeen_ = 0;
};

}  // namespace quilvex::win32
