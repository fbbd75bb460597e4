#pragma once
// The system clipboard as a press uses it: the snippet put there (marked private unless let into
// the clipboard history, made now or when a program asks for it), who asked for it, the user's
// earlier content kept and put back over the snippet, and the clearing of a snippet still there.
// A hidden message-only window of its own owns the clipboard while it holds a snippet.

#include <windows.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ports.h"
#include "win32/Clipboard.h"
#include "win32/Handles.h"
#include "win32/Window.h"

namespace quilvex::win32 {

// How long the clipboard is tried while another program holds it, and the pause between tries.
// Other programs hold it for some milliseconds up to a few hundred; half a second outlasts them
// and is still a short wait for the user.
inline constexpr unsigned kClipboardOpenWaitMs = 500;
inline constexpr unsigned kClipboardOpenStepMs = 10;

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

class SnippetClipboard final : public ISnippetClipboard, private Window {
 public:
  // The owner window is made on first use, on the thread that runs the presses (the main
  // thread): it makes the text offered on request, tells who asked for it, and runs the
  // clearing's timer, which the main message loop (and any modal loop) dispatches.
  SnippetClipboard() = default;
  ~SnippetClipboard() override;
  SnippetClipboard(const SnippetClipboard&) = delete;
  SnippetClipboard& operator=(const SnippetClipboard&) = delete;

  // The window that owns the clipboard while it holds a snippet (made now if it was not yet).
  HWND Owner();

  void SetClipboardText(const std::u16string& text, ClipboardHistory history,
                        ClipboardRendering rendering) override;
  bool KeepClipboard() override;
  bool SnippetOnClipboard() override;
  bool SnippetRequestedBy(std::uint32_t process) override;
  bool RestoreClipboard() override;
  void ClearClipboardAfter(std::uint32_t seconds) override;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OwnerMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The clipboard opened by the owner window, tried for at most kClipboardOpenWaitMs.
  ClipboardOpening OpenBounded();
  // With the clipboard open: whether it holds the snippet put there last.
  bool HoldsSnippet();
  // With the clipboard open: empties it, and the snippet is forgotten.
  void EmptyAndForget();
  void ForgetSnippet();
  // The snippet's text made for a program that asked for it (WM_RENDERFORMAT).
  void RenderText();
  void ClearNow();

  // The snippet put on the clipboard last: the clipboard's sequence number after it was put there,
  // whether its text waits to be made on request (kept here until then), who asked for it, and
  // whether a text made on request may have moved the number since.
  bool snippet_ = false;
  DWORD snippetSequence_ = 0;
  bool renderedSince_ = false;
  std::u16string pendingText_;
  std::vector<DWORD> requesters_;
  bool emptying_ = false;      // the clipboard is emptied by this program
  bool clearPlanned_ = false;  // the clearing's timer runs
  // The numbers of the privacy formats, registered on first use.
  std::array<UINT, std::size(kPrivacyFormats)> privacyFormats_{};
  // The content kept for RestoreClipboard.
  std::optional<ClipboardCopy> kept_;
};

}  // namespace quilvex::win32
